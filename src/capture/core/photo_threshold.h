#pragma once

#include <array>
#include <cstdint>

namespace velloc {

// A 256-bin histogram of 8-bit grey values.
using GrayHistogram = std::array<uint32_t, 256>;

// The histogram threshold shared by straightening and trimming: a between-class variance search over the
// darker 90 % of the pixels, with a fallback that walks down from the brightest level when the search
// ends at 0 or at the brightest level. Grey values above the result are white, the others black.
// An empty histogram gives 0; a histogram of one level gives that level.
int PhotoThreshold(const GrayHistogram& histogram);

// Adds the values of an 8-bit plane (rows of `width` bytes, `stride` bytes apart) to a histogram.
void AddToHistogram(GrayHistogram& histogram, const uint8_t* rows, uint32_t width, uint32_t height,
                    uint32_t stride);

}  // namespace velloc
