#pragma once

#include <gst/app/gstappsrc.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "frame_rate.h"
#include "virtual_scene.h"

namespace velloc {

// Feeds the virtual camera's frames into an appsrc at a steady rate, from a thread of its own, as a live
// source does: frames that the pipeline cannot take in time are dropped by the appsrc, not queued.
class VirtualFeeder {
  public:
    VirtualFeeder(std::shared_ptr<VirtualScene> scene, GstAppSrc* source, RateFraction rate);
    ~VirtualFeeder();  // stops
    VirtualFeeder(const VirtualFeeder&) = delete;
    VirtualFeeder& operator=(const VirtualFeeder&) = delete;

    void Start();
    // Stops the thread and waits for it. Any thread but the feeder's.
    void Stop();
    // Makes the source report an error as a camera does that is pulled out (tests).
    void SimulateUnplug() { unplug_ = true; }

  private:
    void Run();

    std::shared_ptr<VirtualScene> scene_;
    GstAppSrc* source_;
    RateFraction rate_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<bool> unplug_{false};
};

}  // namespace velloc
