/*
 * Turns the profile's frame period (100-nanosecond units) into a rate in hundredths, in frames per
 * second or as a reduced fraction, and a rate back into a frame time, always truncating.
 */
#include "frame_rate.h"

#include <cmath>
#include <numeric>

namespace velloc {

int FrameRateHundredths(int framePeriod) {
    if (framePeriod <= 0) return 1500;
    const double hundredths = std::trunc(10000000.0 / framePeriod * 100.0);
    // A period above 1000000000 gives less than one hundredth, which truncates to 0, so such a
    // period also falls back to 1500.
    return hundredths > 0 ? static_cast<int>(hundredths) : 1500;
}

double FramesPerSecond(int framePeriod) {
    return FrameRateHundredths(framePeriod) * 0.01;
}

int64_t AverageFrameTime(double framesPerSecond) {
    if (!(framesPerSecond > 0)) return 0;
    return static_cast<int64_t>(std::trunc(10000000.0 / framesPerSecond));
}

RateFraction RateFromHundredths(int hundredths) {
    if (hundredths <= 0) return {0, 1};
    // Example: 3000 shares 100 with 100, so the fraction is 30/1, while 1499 shares only 1 and
    // stays 1499/100.
    const int g = std::gcd(hundredths, 100);
    return {hundredths / g, 100 / g};
}

}  // namespace velloc
