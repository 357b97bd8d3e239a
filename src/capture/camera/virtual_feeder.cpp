/*
 * Pushes virtual-camera frames into an appsrc from its own thread, each timestamped n periods
 * after the start and sent at that time. Start launches the thread once; Stop sets the flag under
 * the mutex and wakes the wait, and the destructor stops the thread before releasing its reference
 * to the source.
 */
#include "virtual_feeder.h"

#include <chrono>

namespace velloc {

VirtualFeeder::VirtualFeeder(std::shared_ptr<VirtualScene> scene, GstAppSrc* source, RateFraction rate)
    : scene_(std::move(scene)), source_(GST_APP_SRC(gst_object_ref(source))), rate_(rate) {
    // A non-positive part would break the period division, so it falls back to 15 frames per
    // second.
    if (rate_.num <= 0 || rate_.den <= 0) rate_ = {15, 1};
}

VirtualFeeder::~VirtualFeeder() {
    Stop();
    gst_object_unref(source_);
}

void VirtualFeeder::Start() {
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void VirtualFeeder::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void VirtualFeeder::Run() {
    using Clock = std::chrono::steady_clock;
    const int w = scene_->Width(), h = scene_->Height();
    // Rows pad to four bytes: width 1001 gives 3003, padded to 3004.
    const int stride = (w * 3 + 3) & ~3;
    const size_t size = static_cast<size_t>(stride) * h;
    // The period is den / num seconds: 15/2 gives 133333333 ns.
    const GstClockTime period = gst_util_uint64_scale_int(GST_SECOND, rate_.den, rate_.num);
    const auto start = Clock::now();
    for (guint64 n = 0;; ++n) {
        const GstClockTime pts = n * period;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // True only once stop_ is set, so Stop ends a wait at once.
            if (wake_.wait_until(lock, start + std::chrono::nanoseconds(pts), [this] { return stop_; }))
                return;
        }
        if (unplug_) {
            GST_ELEMENT_ERROR(source_, RESOURCE, READ, ("The camera was disconnected."),
                              ("virtual camera unplugged"));
            return;
        }
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
        GstMapInfo map;
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            if (buffer) gst_buffer_unref(buffer);
            return;
        }
        scene_->Compose(static_cast<double>(pts) / GST_SECOND, map.data, stride);
        gst_buffer_unmap(buffer, &map);
        GST_BUFFER_PTS(buffer) = pts;
        GST_BUFFER_DURATION(buffer) = period;
        if (gst_app_src_push_buffer(source_, buffer) != GST_FLOW_OK) return;  // flushing or stopped
        // Running late (a slow machine): skip the frames that are already due instead of bursting.
        const auto now = Clock::now();
        // Skips n past frames that are more than a period overdue.
        while (start + std::chrono::nanoseconds((n + 1) * period) < now - std::chrono::nanoseconds(period))
            ++n;
    }
}

}  // namespace velloc
