#pragma once

#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "camera_catalog.h"
#include "camera_controls.h"
#include "camera_devices.h"
#include "camera_frame.h"
#include "camera_profile.h"

namespace velloc {

class VirtualFeeder;
class VirtualScene;

// The camera connection: finds the cameras, picks one, builds the pipeline that runs the camera's
// picture through a frame grabber (source -> [jpegdec] -> videoconvert -> 24-bit BGR -> appsink), asks for
// the profile's frame rate, starts and stops it, keeps the latest frame and writes it as a bitmap file.
// Without a camera (or with VELLOC_CAMERA=virtual) the built-in virtual document camera feeds the same
// pipeline through an appsrc.
//
// Threads: built and driven from one thread (the UI thread in the program). The pipeline's streaming
// thread hands each frame over under a lock: LatestFrame() gives a whole frame that stays valid for as
// long as it is held, without copying its pixels. The error handler runs on a GStreamer thread.
class CCaptureGraph {
  public:
    struct Options {
        CameraChoice choice;
        CameraProfile profile;
        std::string programFolder;    // for the virtual camera's pages
        int virtualPage = -1;         // pin a page of the virtual camera (-1: they take turns)
        long long maxModePixels = 0;  // choose among modes of at most this many pixels (0: any)
        // Also record the stream into this file (VP8 in WebM or Matroska), beside the frame grabber.
        std::string recordPath;
        enum Container { kWebm, kMatroska } container = kWebm;
    };

    CCaptureGraph();
    ~CCaptureGraph();
    CCaptureGraph(const CCaptureGraph&) = delete;
    CCaptureGraph& operator=(const CCaptureGraph&) = delete;

    // Finds the devices, chooses one (the second of two or more first, then the first; the virtual camera
    // when none is found or it is chosen) and builds its graph. With no device and a device index chosen,
    // nothing is built and the result is false. Any failure tears everything down.
    bool Initialise(const Options& options);
    // Runs the stream (building the preview first when needed). True at once when running.
    bool StartPreview();
    // Stops the stream; false when it was not running.
    bool StopPreview();
    // Stops and releases everything.
    void TearDown();
    // Ends a recording: the stream is ended so that the file is completed, then everything is released.
    // False when the file could not be completed in time (it may then be cut short). The encoder drains
    // what it queued before the end, which on a busy machine can take several seconds: giving up early
    // would leave a file without its closing parts.
    bool FinishRecording(int timeoutMs = 30000);
    bool Recording() const { return recording_; }

    bool Running() const { return running_; }
    bool PreviewBuilt() const { return pipeline_ != nullptr; }
    bool IsVirtual() const { return isVirtual_; }
    const std::string& DeviceName() const { return deviceName_; }
    const std::string& DevicePath() const { return devicePath_; }
    const std::vector<CameraMode>& Modes() const { return modes_; }
    const CameraMode& Mode() const { return mode_; }
    RateFraction Rate() const { return rate_; }
    // The size of the frames, known once the first frame arrived (0 before).
    int VideoWidth() const;
    int VideoHeight() const;

    // The latest frame (null before the first one). Any thread.
    std::shared_ptr<const CameraFrame> LatestFrame() const;
    // The number of frames received so far. Any thread.
    uint64_t FrameCount() const;
    // Waits until more than `after` frames have arrived, the stream failed, or the time is up.
    bool WaitForFrame(int timeoutMs, uint64_t after = 0) const;
    // Writes the latest frame as a 24-bit bottom-up bitmap file. False without a frame (nothing written).
    bool GrabFrameToFile(const std::string& path) const;

    // Fit to window: the live view's zoom factor 1.0.
    static float FitToWindowZoom() { return 1.0f; }
    // Actual size: remembers the frame size as the last size seen (when known); the zoom is the last width
    // seen / the window's width, so that one camera pixel is about one screen pixel; nullopt (the zoom
    // stays) while no width is known.
    std::optional<float> ActualSizeZoom(int windowWidth);

    // The camera's picture controls (V4L2 for a real device, the virtual camera's own); null when the
    // device offers none that can be reached.
    CameraControls* Controls();

    // Called once (on a GStreamer thread) when the stream fails while running: the camera was unplugged
    // or stopped delivering. The text says what happened.
    void SetErrorHandler(std::function<void(const std::string&)> handler);
    bool Failed() const { return failed_; }
    std::string LastError() const;
    // Makes the virtual camera behave as if pulled out (tests).
    void SimulateUnplug();

    // Process-wide: the last frame size the actual-size operation saw.
    static int LastWidth();
    static int LastHeight();

  private:
    bool BuildFor(const CameraInfo* device, const Options& options);
    bool BuildPipeline(GstElement* source, const CameraMode& mode, bool setRate, const Options& options);
    bool AddRecorder(GstElement* tee, const Options& options);
    void ReleasePipeline();
    static GstFlowReturn OnNewSample(GstElement* sink, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    void Fail(const std::string& text);

    CameraCatalog catalog_;
    GstElement* pipeline_ = nullptr;
    GstElement* sink_ = nullptr;
    GstElement* appsrc_ = nullptr;
    std::shared_ptr<VirtualScene> scene_;
    std::unique_ptr<VirtualFeeder> feeder_;
    std::unique_ptr<CameraControls> controls_;
    bool isVirtual_ = false;
    bool running_ = false;
    bool recording_ = false;
    std::atomic<bool> finishing_{false};
    bool ended_ = false;  // the end of a finished recording reached the file (under frameMutex_)
    std::string deviceName_, devicePath_;
    std::vector<CameraMode> modes_;
    CameraMode mode_;
    RateFraction rate_;

    mutable std::mutex frameMutex_;
    mutable std::condition_variable frameArrived_;
    std::shared_ptr<const CameraFrame> latest_;
    uint64_t frames_ = 0;
    std::atomic<bool> failed_{false};
    std::string error_;
    std::function<void(const std::string&)> onError_;
};

}  // namespace velloc
