#include <gtest/gtest.h>

#include "frame_rate.h"

using namespace velloc;

TEST(FrameRate, PeriodIsCutToHundredthsOfAFramePerSecond) {
    struct Row {
        int period;
        int hundredths;
        double fps;
        int64_t frameTime;  // what is asked of the camera for that rate
        RateFraction fraction;
    };
    const Row rows[] = {
        {666667, 1499, 14.99, 667111, {1499, 100}},  // the default: cut, not rounded to 15
        {333333, 3000, 30.0, 333333, {30, 1}},       // trunc(3000.003)
        {0, 1500, 15.0, 666666, {15, 1}},            // no period at all
        {-5, 1500, 15.0, 666666, {15, 1}},           // a result not above 0
        {1000000, 1000, 10.0, 1000000, {10, 1}},
        {400000, 2500, 25.0, 400000, {25, 1}},
        {2000000000, 1500, 15.0, 666666, {15, 1}},  // 0.005 fps cuts to 0.00: not above 0
        {1, 1000000000, 10000000.0, 1, {10000000, 1}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FrameRateHundredths(r.period), r.hundredths) << r.period;
        EXPECT_DOUBLE_EQ(FramesPerSecond(r.period), r.fps) << r.period;
        EXPECT_EQ(AverageFrameTime(FramesPerSecond(r.period)), r.frameTime) << r.period;
        EXPECT_EQ(RateFromHundredths(r.hundredths), r.fraction) << r.period;
    }
    EXPECT_EQ(AverageFrameTime(0.0), 0);
    EXPECT_EQ(AverageFrameTime(-1.0), 0);
}
