#pragma once
// Whole-row readers shared by the image's users: a row's colours as RGB bytes, and counting byte values into
// a histogram.

#include <cstddef>
#include <cstdint>

#include "raster_image.h"

namespace velloc {

// Writes the colours of display row y (counted from the top, as a screen shows it) of a valid image as
// R, G, B bytes, width x 3 of them. Palette indices past the palette's end give black.
void TopDownRgbRow(const RasterImage& image, uint32_t y, uint8_t* rgb);

// Adds the byte values of a block of rows (width bytes each, stride bytes apart) to histogram. Four
// partial counts let runs of equal values (the common case in photographs) update different counters.
void AddRowsToHistogram(uint32_t histogram[256], const uint8_t* rows, uint32_t width, uint32_t height,
                        std::ptrdiff_t stride);

}  // namespace velloc
