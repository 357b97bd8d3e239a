#pragma once

#include <cstdint>
#include <string>

#include "raster_image.h"

namespace velloc {

// The values the image commands take besides the image.
struct ImageCommandParams {
    float angle = 30.0f;   // kCmdRotateAngle: degrees, clockwise positive
    bool keepSize = true;  // kCmdRotateAngle: keep width and height
    long newWidth = 0;     // kCmdResize
    long newHeight = 0;    // kCmdResize
};

// How an image command ended.
enum class ImageCommandResult {
    kDone,
    kFailed,       // the operation failed; its reason is in the image's LastError()
    kRotateThrew,  // the rotation by angle threw: the caller shows kMsgRotateFailed
    kUnknown,      // not an image command
};

// Runs image command id (kCmdFlipLeftRight..kCmdRotateAngle, kCmdResize) on image in place. Called on the
// worker thread with the worker's own copy of the document's image; touches nothing else.
ImageCommandResult ApplyImageCommand(int id, RasterImage& image, const ImageCommandParams& params);

// The resize limit: new width x new height at or above 2^28 pixels is refused.
inline constexpr uint64_t kMaxResizePixels = 268435456ull;
bool ResizeAllowed(long newWidth, long newHeight);
inline constexpr const char* kResizeTooLarge = "Size of image is exceeding!";

}  // namespace velloc
