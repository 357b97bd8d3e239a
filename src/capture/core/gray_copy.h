#pragma once

#include <cstdint>
#include <memory>

#include "photo_threshold.h"
#include "raster_image.h"
#include "trim_box.h"

namespace velloc {

// The grey working copy of a photograph: for every pixel the value the photograph's ToGray() gives it,
// rows in the photograph's order, and the histogram of those values. An 8-bit grey photograph is its own
// grey copy: `view` then points into it, so the photograph must outlive the copy and stay unchanged.
struct GrayCopy {
    std::unique_ptr<uint8_t[]> pixels;  // owned rows when the photograph had to be converted
    GrayView view;
    GrayHistogram histogram{};
};

// Makes the grey copy of a photograph of any depth. The photograph is converted a band of rows at a time
// (each band through ToGray), so no full-size copy of the photograph is made. False when the photograph is
// invalid or memory runs out.
bool MakeGrayCopy(const RasterImage& photo, GrayCopy& copy);

}  // namespace velloc
