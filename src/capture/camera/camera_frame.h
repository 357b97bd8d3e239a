#pragma once

#include <gst/gst.h>

#include <memory>

#include "frame_file.h"

namespace velloc {

// One frame delivered by the pipeline, kept without copying its pixels: it holds the pipeline's sample
// and maps its buffer for reading for as long as it lives. Shared between the streaming thread that made
// it and whoever draws or grabs it; the pixels never change. Any thread.
class CameraFrame {
  public:
    // Takes over the reference to sample. Null when the sample has no 24-bit picture in it.
    static std::shared_ptr<const CameraFrame> FromSample(GstSample* sample);
    ~CameraFrame();
    CameraFrame(const CameraFrame&) = delete;
    CameraFrame& operator=(const CameraFrame&) = delete;

    const FrameView& View() const { return view_; }
    int Width() const { return view_.width; }
    int Height() const { return view_.height; }

  private:
    CameraFrame() = default;
    GstSample* sample_ = nullptr;
    GstBuffer* buffer_ = nullptr;
    GstMapInfo map_{};
    bool mapped_ = false;
    FrameView view_;
};

}  // namespace velloc
