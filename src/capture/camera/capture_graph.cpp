/*
 * Builds and runs the GStreamer pipeline that carries a camera, or the virtual camera, to an
 * appsink, with an optional branch that records a VP8 file. Initialise refreshes the catalog and
 * tries the chosen devices until BuildFor succeeds. BuildPipeline chains the source, the mode
 * filter and decoder, conversion to BGR, an optional tee to the recorder and the sink, then sets
 * the pipeline to ready. StartPreview and StopPreview move it between playing and ready. The
 * streaming thread delivers frames through OnNewSample, and the bus delivers errors and end of
 * stream through OnBusMessage; both change state under frameMutex_ and wake waiters on
 * frameArrived_.
 */
#include "capture_graph.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include "gst_support.h"
#include "virtual_feeder.h"
#include "virtual_scene.h"

namespace velloc {
namespace {

// These are shared by all graphs and survive TearDown, so the last known video size stays
// available while no frame is present; ActualSizeZoom updates them.
std::atomic<int> lastWidth{0};
std::atomic<int> lastHeight{0};

// The virtual camera's controls, owned by its scene.
class SceneControls : public CameraControls {
  public:
    explicit SceneControls(std::shared_ptr<VirtualScene> scene) : scene_(std::move(scene)) {}
    std::vector<CameraControl> List() override { return scene_->List(); }
    bool Get(uint32_t id, int& value) override { return scene_->Get(id, value); }
    bool Set(uint32_t id, int value) override { return scene_->Set(id, value); }

  private:
    std::shared_ptr<VirtualScene> scene_;
};

// Without a rate the caps leave the frame rate open to negotiation.
GstCaps* ModeCaps(const CameraMode& mode, const RateFraction* rate) {
    GstCaps* caps =
        mode.kind == CameraMode::kMjpeg
            ? gst_caps_new_simple("image/jpeg", "width", G_TYPE_INT, mode.width, "height", G_TYPE_INT,
                                  mode.height, nullptr)
            : gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, mode.format.c_str(), "width",
                                  G_TYPE_INT, mode.width, "height", G_TYPE_INT, mode.height, nullptr);
    if (rate) gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, rate->num, rate->den, nullptr);
    return caps;
}

}  // namespace

CCaptureGraph::CCaptureGraph() = default;

CCaptureGraph::~CCaptureGraph() {
    TearDown();
}

bool CCaptureGraph::Initialise(const Options& options) {
    TearDown();
    if (!gst::EnsureInit()) return false;
    catalog_.Refresh();
    const DeviceTable table = catalog_.Table();
    bool built = false;
    // The virtual camera gets a single attempt. Each real device index from DevicesToTry is tried
    // in order, and the first one that builds is used.
    if (UseVirtualCamera(table, options.choice)) {
        built = BuildFor(nullptr, options);
    } else {
        for (int index : DevicesToTry(table, options.choice)) {
            if ((built = BuildFor(&catalog_.Cameras()[static_cast<size_t>(index)], options))) break;
        }
    }
    // A failed attempt leaves no pipeline, scene or controls behind.
    if (!built) TearDown();
    return built;
}

bool CCaptureGraph::BuildFor(const CameraInfo* device, const Options& options) {
    // Each attempt starts from an empty pipeline, because Initialise may call this once for each
    // candidate device.
    ReleasePipeline();
    const FrameRateProfile& profile = options.profile.rate;
    const int hundredths = FrameRateHundredths(profile.framePeriod);
    isVirtual_ = device == nullptr;
    modes_ = isVirtual_ ? VirtualScene::Modes() : device->modes;
    // A limit of zero or less keeps every mode.
    if (options.maxModePixels > 0)
        std::erase_if(modes_, [&](const CameraMode& m) { return m.Pixels() > options.maxModePixels; });
    const int chosen = PreferredMode(modes_, options.profile.mode);
    // With no usable mode, mode_ keeps its defaults with width 0, and BuildPipeline then adds no
    // mode filter.
    mode_ = chosen >= 0 ? modes_[static_cast<size_t>(chosen)] : CameraMode{};
    rate_ = NearestRate(mode_.rates, hundredths);

    GstElement* source = nullptr;
    if (isVirtual_) {
        deviceName_ = VirtualScene::kDisplayName;
        devicePath_.clear();
        // For the virtual camera, when the frame rate is not in use, the first listed rate
        // replaces the nearest match.
        if (profile.useFrameRate == 0 && !mode_.rates.empty()) rate_ = mode_.rates.front();
        scene_ = std::make_shared<VirtualScene>(VirtualScene::BundledPages(options.programFolder),
                                                options.virtualPage);
        // A failed Prepare is reported through Fail, which sets failed_ so that waiters stop.
        if (!scene_->Prepare(mode_.width, mode_.height)) {
            Fail("the virtual camera has no pages to show");
            return false;
        }
        source = gst_element_factory_make("appsrc", "source");
        if (!source) return false;
        gst::CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width",
                                              G_TYPE_INT, mode_.width, "height", G_TYPE_INT, mode_.height,
                                              "framerate", GST_TYPE_FRACTION, rate_.num, rate_.den, nullptr));
        g_object_set(source, "caps", caps.get(), "format", GST_FORMAT_TIME, "is-live", TRUE, "max-buffers",
                     static_cast<guint64>(2), "leaky-type", 2 /* downstream: drop the oldest */, nullptr);
    } else {
        deviceName_ = device->name;
        devicePath_ = device->devicePath;
        source = gst_device_create_element(device->device, "source");
        if (!source) return false;
    }
    const bool modeCaps = !isVirtual_ && mode_.width > 0;
    // The rate goes into the mode caps only when the frame rate is in use and the mode lists
    // rates.
    if (!BuildPipeline(source, mode_, modeCaps && profile.useFrameRate != 0 && !mode_.rates.empty(), options))
        return false;
    if (isVirtual_) {
        appsrc_ = source;
        // The feeder pushes the scene's pictures into the appsrc at rate_; StartPreview and
        // StopPreview start and stop it.
        feeder_ = std::make_unique<VirtualFeeder>(scene_, GST_APP_SRC(appsrc_), rate_);
    }
    return true;
}

bool CCaptureGraph::BuildPipeline(GstElement* source, const CameraMode& mode, bool setRate,
                                  const Options& options) {
    pipeline_ = gst_pipeline_new("capture");
    gst_bin_add(GST_BIN(pipeline_), source);
    GstElement* last = source;
    // Adds each element to the bin and links it after the previous one. A null element makes the
    // chain fail.
    auto add = [&](GstElement* e) {
        if (!e) return false;
        gst_bin_add(GST_BIN(pipeline_), e);
        const bool linked = gst_element_link(last, e);
        last = e;
        return linked;
    };
    bool ok = true;
    if (!isVirtual_ && mode.width > 0) {
        GstElement* filter = gst_element_factory_make("capsfilter", "mode");
        if (filter) {
            gst::CapsPtr caps(ModeCaps(mode, setRate ? &rate_ : nullptr));
            g_object_set(filter, "caps", caps.get(), nullptr);
        }
        ok = ok && add(filter);
        if (mode.kind == CameraMode::kMjpeg) ok = ok && add(gst_element_factory_make("jpegdec", "decoder"));
    }
    ok = ok && add(gst_element_factory_make("videoconvert", "convert"));
    GstElement* bgr = gst_element_factory_make("capsfilter", "bgr");
    if (bgr) {
        gst::CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr));
        g_object_set(bgr, "caps", caps.get(), nullptr);
    }
    ok = ok && add(bgr);
    if (ok && !options.recordPath.empty()) {
        GstElement* tee = gst_element_factory_make("tee", "split");
        // The tee's first branch goes to the recorder. The preview queue added next is linked to
        // the tee as a second branch and holds at most two buffers.
        ok = add(tee) && AddRecorder(tee, options);
        GstElement* queue = gst_element_factory_make("queue", "preview");
        if (queue) g_object_set(queue, "leaky", 2 /* downstream */, "max-size-buffers", 2u, nullptr);
        ok = ok && add(queue);
    }
    sink_ = gst_element_factory_make("appsink", "grabber");
    if (sink_) {
        // The sink keeps a single sample, drops older ones, does not sync to the clock and emits
        // new-sample, which OnNewSample handles on the streaming thread.
        g_object_set(sink_, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "emit-signals", TRUE, nullptr);
        g_signal_connect(sink_, "new-sample", G_CALLBACK(&CCaptureGraph::OnNewSample), this);
    }
    ok = ok && add(sink_);
    if (ok) {
        gst::Ptr<GstBus> bus(gst_pipeline_get_bus(GST_PIPELINE(pipeline_)));
        // The sync handler runs on whichever thread posts the message; ReleasePipeline removes it
        // before the pipeline is freed.
        gst_bus_set_sync_handler(bus.get(), &CCaptureGraph::OnBusMessage, this, nullptr);
        // Opening the device happens here: a camera that is busy or gone fails now, not at start.
        ok = gst_element_set_state(pipeline_, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    }
    if (!ok) ReleasePipeline();
    return ok;
}

bool CCaptureGraph::AddRecorder(GstElement* tee, const Options& options) {
    GstElement* queue = gst_element_factory_make("queue", "record");
    GstElement* convert = gst_element_factory_make("videoconvert", "recordconvert");
    GstElement* encoder = gst_element_factory_make("vp8enc", "encoder");
    GstElement* mux =
        gst_element_factory_make(options.container == Options::kWebm ? "webmmux" : "matroskamux", "mux");
    GstElement* file = gst_element_factory_make("filesink", "file");
    GstElement* all[] = {queue, convert, encoder, mux, file};
    // If any element could not be made, every element that was made is released and none of them
    // enters the bin.
    for (GstElement* e : all)
        if (!e) {
            for (GstElement* made : all)
                if (made) gst_object_unref(made);
            return false;
        }
    // Real time: encode as fast as frames come, on both processors.
    g_object_set(encoder, "deadline", static_cast<gint64>(1), "cpu-used", 8, "threads", 2, "target-bitrate",
                 4000000, nullptr);
    g_object_set(file, "location", options.recordPath.c_str(), nullptr);
    for (GstElement* e : all)
        gst_bin_add(GST_BIN(pipeline_), e);
    // A failed link leaves the added elements in the bin; they are freed with the pipeline when
    // BuildPipeline releases it.
    if (!gst_element_link_many(tee, queue, convert, encoder, mux, file, nullptr)) return false;
    recording_ = true;
    return true;
}

bool CCaptureGraph::FinishRecording(int timeoutMs) {
    // Without an active, running recording there is nothing to finish, so the graph is torn down
    // and the call returns false.
    if (!recording_ || !pipeline_ || !running_) {
        TearDown();
        return false;
    }
    // finishing_ makes OnBusMessage treat the coming end of stream as expected rather than as a
    // failure.
    finishing_ = true;
    if (feeder_) feeder_->Stop();
    // The virtual camera ends its stream at the appsrc, and a real device gets an end-of-stream
    // event sent to the pipeline.
    if (appsrc_)
        gst_app_src_end_of_stream(GST_APP_SRC(appsrc_));
    else
        gst_element_send_event(pipeline_, gst_event_new_eos());
    bool ended;
    {
        std::unique_lock<std::mutex> lock(frameMutex_);
        // True only when the end of stream reaches the bus within timeoutMs. An error wakes the
        // wait early and gives false. The graph is torn down in either case.
        ended = frameArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return ended_ || failed_.load();
        }) && ended_;
    }
    TearDown();
    return ended;
}

void CCaptureGraph::ReleasePipeline() {
    if (feeder_) feeder_->Stop();
    feeder_.reset();
    if (pipeline_) {
        // The pipeline goes to NULL, which closes the device, before its bus handler is removed
        // and its reference dropped.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst::Ptr<GstBus> bus(gst_pipeline_get_bus(GST_PIPELINE(pipeline_)));
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        gst_object_unref(pipeline_);
    }
    pipeline_ = sink_ = appsrc_ = nullptr;
    running_ = false;
    recording_ = false;
    finishing_ = false;
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        ended_ = false;
    }
}

bool CCaptureGraph::StartPreview() {
    if (running_) return true;
    if (!pipeline_) return false;
    // A previous failure is cleared so that WaitForFrame does not return at once.
    failed_ = false;
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // On failure the pipeline returns to ready, the state BuildPipeline left it in.
        gst_element_set_state(pipeline_, GST_STATE_READY);
        return false;
    }
    if (feeder_) feeder_->Start();
    running_ = true;
    return true;
}

bool CCaptureGraph::StopPreview() {
    if (!running_) return false;
    if (feeder_) feeder_->Stop();
    // Ready keeps the device open, unlike TearDown, which also releases the pipeline.
    if (pipeline_) gst_element_set_state(pipeline_, GST_STATE_READY);
    running_ = false;
    return true;
}

// Releases everything in order: preview, pipeline, controls and scene, then the latest frame and
// the frame count. lastWidth and lastHeight are kept.
void CCaptureGraph::TearDown() {
    StopPreview();
    ReleasePipeline();
    controls_.reset();
    scene_.reset();
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        latest_.reset();
        frames_ = 0;
    }
}

int CCaptureGraph::VideoWidth() const {
    const auto f = LatestFrame();
    return f ? f->Width() : 0;
}

int CCaptureGraph::VideoHeight() const {
    const auto f = LatestFrame();
    return f ? f->Height() : 0;
}

std::shared_ptr<const CameraFrame> CCaptureGraph::LatestFrame() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return latest_;
}

uint64_t CCaptureGraph::FrameCount() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return frames_;
}

bool CCaptureGraph::WaitForFrame(int timeoutMs, uint64_t after) const {
    std::unique_lock<std::mutex> lock(frameMutex_);
    // Example: with after set to a FrameCount() of 10, the call returns true once the 11th frame
    // arrives; a failure or a timeout gives false.
    return frameArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return frames_ > after || failed_.load();
    }) && frames_ > after;
}

bool CCaptureGraph::GrabFrameToFile(const std::string& path) const {
    const auto frame = LatestFrame();
    return frame && WriteFrameFile(path, frame->View());
}

// Example: a 1280-wide video in a 640-wide window gives 2.0. Without a current frame, the width
// seen last is used.
std::optional<float> CCaptureGraph::ActualSizeZoom(int windowWidth) {
    if (VideoHeight() > 0) {
        lastWidth = VideoWidth();
        lastHeight = VideoHeight();
    }
    if (lastWidth.load() <= 0 || windowWidth <= 0) return std::nullopt;
    return static_cast<float>(lastWidth.load()) / static_cast<float>(windowWidth);
}

int CCaptureGraph::LastWidth() {
    return lastWidth.load();
}

int CCaptureGraph::LastHeight() {
    return lastHeight.load();
}

CameraControls* CCaptureGraph::Controls() {
    // Created on first use and kept until TearDown. For a real camera it stays null when the
    // device node cannot be opened, and each call tries again.
    if (!controls_) {
        if (isVirtual_ && scene_)
            controls_ = std::make_unique<SceneControls>(scene_);
        else if (!isVirtual_)
            controls_ = OpenV4l2Controls(devicePath_);
    }
    return controls_.get();
}

void CCaptureGraph::SetErrorHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(frameMutex_);
    onError_ = std::move(handler);
}

std::string CCaptureGraph::LastError() const {
    std::lock_guard<std::mutex> lock(frameMutex_);
    return error_;
}

void CCaptureGraph::SimulateUnplug() {
    if (feeder_) feeder_->SimulateUnplug();
}

void CCaptureGraph::Fail(const std::string& text) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(frameMutex_);
        // Only the first failure is recorded and reported. The handler is copied and called
        // outside the lock, on the failing thread, so it can call LastError without blocking.
        if (failed_.exchange(true)) return;
        error_ = text;
        handler = onError_;
    }
    frameArrived_.notify_all();
    if (handler) handler(text);
}

GstFlowReturn CCaptureGraph::OnNewSample(GstElement* sink, gpointer self) {
    auto* graph = static_cast<CCaptureGraph*>(self);
    std::shared_ptr<const CameraFrame> frame =
        CameraFrame::FromSample(gst_app_sink_pull_sample(GST_APP_SINK(sink)));
    // A sample that is not a valid BGR picture is dropped and not counted.
    if (!frame) return GST_FLOW_OK;
    {
        std::lock_guard<std::mutex> lock(graph->frameMutex_);
        graph->latest_.swap(frame);
        ++graph->frames_;
    }
    graph->frameArrived_.notify_all();
    return GST_FLOW_OK;  // the old frame (if nobody holds it) is released here, outside the lock
}

GstBusSyncReply CCaptureGraph::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* graph = static_cast<CCaptureGraph*>(self);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        graph->Fail(error && error->message ? error->message : "the camera stopped");
        if (error) g_error_free(error);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        if (graph->finishing_) {
            {
                std::lock_guard<std::mutex> lock(graph->frameMutex_);
                graph->ended_ = true;
            }
            graph->frameArrived_.notify_all();
        } else {
            graph->Fail("the camera stopped delivering pictures");
        }
    }
    // Every message is dropped once handled here, so nothing collects on the bus.
    return GST_BUS_DROP;
}

}  // namespace velloc
