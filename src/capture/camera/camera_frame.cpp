/*
 * Wraps a pipeline sample as a BGR frame whose buffer is mapped and read in place. FromSample
 * stores the sample before any check, so a frame dropped on a failed check still releases it in
 * the destructor; the buffer is unmapped only when mapping succeeded.
 */
#include "camera_frame.h"

#include <gst/video/video.h>

namespace velloc {

std::shared_ptr<const CameraFrame> CameraFrame::FromSample(GstSample* sample) {
    if (!sample) return nullptr;
    std::shared_ptr<CameraFrame> frame(new CameraFrame);
    frame->sample_ = sample;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR)
        return nullptr;
    frame->buffer_ = gst_sample_get_buffer(sample);
    if (!frame->buffer_ || !gst_buffer_map(frame->buffer_, &frame->map_, GST_MAP_READ)) return nullptr;
    frame->mapped_ = true;
    frame->view_ = {GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                    GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), frame->map_.data, frame->map_.size};
    if (!frame->view_.IsValid()) return nullptr;
    return frame;
}

CameraFrame::~CameraFrame() {
    if (mapped_) gst_buffer_unmap(buffer_, &map_);
    if (sample_) gst_sample_unref(sample_);
}

}  // namespace velloc
