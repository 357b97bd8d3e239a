#pragma once

#include <string>

#include "frame_file.h"
#include "raster_image.h"
#include "straighten.h"
#include "trim_box.h"

namespace velloc {

// The preset capture area as the image view stored it: a rectangle in window coordinates, the scroll
// position with it and the image view's zoom factor.
struct PresetArea {
    long left = 0, top = 0, right = 0, bottom = 0;
    long scrollX = 0, scrollY = 0;
    float zoom = 1.0f;
};
// The crop of the photograph for a preset area: ((scrollX + left) / zoom, (scrollY + top) / zoom,
// (scrollX + right) / zoom, (scrollY + bottom) / zoom), each truncated. False (no crop) when the four
// rectangle values are all 0 or the zoom is not above 0.
bool PresetCrop(const PresetArea& area, CropRect& crop);

// What one photograph needs once its frame is taken and its name given.
struct RoadJob {
    std::string path;           // where the photograph goes (UTF-8)
    std::string framePath;      // the temporary frame file (UTF-8)
    std::string pictureFormat;  // the extension; chooses the encoder by the three-letter rule
    int imageDirection = 0;     // 0 straighten, 1 turn right, 2 turn left, other: as it is
    StraightenStep straightenStep = StraightenStep::Fine;  // how finely straightening measures
    bool presetCrop = false;                               // the effective page-size name is "Preinstall"
    PresetArea preset;
    bool save = true;  // false: processed but not saved (printing)
};

struct RoadResult {
    enum Status {
        kSaved,          // processed and saved at path
        kProcessed,      // processed, not saved (save flag off)
        kGrabFailed,     // the frame file could not be written (message 61806)
        kLoadFailed,     // the photograph could not be made (no memory)
        kUnknownFormat,  // pictureFormat names no encoder: processed no further, silently
        kSaveFailed,     // the photograph could not be written (error: the image's reason)
    } status = kGrabFailed;
    std::string error;
    RasterImage photo;  // the processed photograph (valid from kProcessed / kSaved / kSaveFailed)
};

// The image work of one photograph, in order: write the frame file, take it as the photograph, turn or
// straighten it as imageDirection says, trim it to the page, crop it to the preset area when asked,
// save it in its format. A pure function of its inputs apart from the two files it writes; it runs on
// any thread. Photographs that share a frame path must be run one after the other.
RoadResult RunCaptureRoad(const FrameView& frame, const RoadJob& job);

}  // namespace velloc
