#pragma once

#include "raster_image.h"
#include "trim_box.h"

namespace velloc {

// What Trim found and did.
struct TrimOutcome {
    bool ok = true;        // false: the photograph could not be examined or cropped and is unchanged
    bool cropped = false;  // false when the box is the whole photograph
    TrimBox box;           // the page's box in the photograph as it was
    CropRect rect;         // the same box with rows counted from the top (right and bottom exclusive)
};

// Finds the box of the bright page in a photograph of any bit depth (see FindTrimBox), working on a grey
// copy. False when the photograph is invalid or the copy cannot be made.
bool FindPhotoTrimBox(const RasterImage& photo, TrimBox& box);

// Crops the photograph to the bright page found in it; a box smaller than 20 pixels either way keeps the
// whole photograph. Only the given photograph changes; on failure it is left as it was (the crop's reason
// in its LastError()). Runs on the calling thread; the photograph must not be used elsewhere meanwhile.
TrimOutcome Trim(RasterImage& photo);

}  // namespace velloc
