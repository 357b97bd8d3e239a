#pragma once
// Choosing a grey threshold from a 256-bin histogram (used by OptimalThreshold and AdaptiveThreshold).

#include <cstdint>

namespace velloc::ops {

// Threshold of a histogram by method 1 (Otsu), 2 (Kittler-Illingworth), 3 (maximum entropy),
// 4 (potential difference) or any other (the integer mean of those found). -1 when the histogram is
// empty; 0 for a single bin at 0, that bin - 1 for another single bin. A result at or beyond the lowest
// or highest filled bin becomes their midpoint.
int ThresholdOfHistogram(const double histogram[256], long method);

}  // namespace velloc::ops
