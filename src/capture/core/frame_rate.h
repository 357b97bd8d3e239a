#pragma once

#include <cstdint>

namespace velloc {

// A frame rate as a fraction of whole numbers (frames per `den` seconds), the form the pipeline's caps use.
struct RateFraction {
    int num = 0;
    int den = 1;
    double Value() const { return den ? static_cast<double>(num) / den : 0.0; }
    friend bool operator==(const RateFraction&, const RateFraction&) = default;
};

// The camera's frame-rate values of the per-user profile (section "avcap").
struct FrameRateProfile {
    static constexpr int kDefaultPeriod = 666667;  // 100-nanosecond units
    int useFrameRate = 1;                          // nonzero: ask the camera for the rate below
    int framePeriod = kDefaultPeriod;              // key "FrameRate"
};

// The asked rate in hundredths of a frame per second: 10000000 / period cut (not rounded) to two decimals,
// 1500 when that is not above 0 (a period of 0 or below). The default period gives 1499 (14.99 frames per
// second), 333333 gives 3000.
int FrameRateHundredths(int framePeriod);
// The same as frames per second: hundredths x 0.01.
double FramesPerSecond(int framePeriod);
// The average frame time asked of the camera, trunc(10000000 / fps) in 100-nanosecond units (667111 for
// 14.99 frames per second). 0 for a rate that is not above 0.
int64_t AverageFrameTime(double framesPerSecond);
// The hundredths as a reduced fraction: 1499 -> 1499/100, 3000 -> 30/1.
RateFraction RateFromHundredths(int hundredths);

}  // namespace velloc
