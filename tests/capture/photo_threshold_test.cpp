#include <gtest/gtest.h>

#include <map>
#include <string>

#include "photo_threshold.h"

using namespace velloc;

namespace {

GrayHistogram Histogram(const std::map<int, uint32_t>& counts) {
    GrayHistogram h{};
    for (const auto& [level, count] : counts)
        h[level] = count;
    return h;
}

struct ThresholdCase {
    std::string name;
    GrayHistogram histogram;
    int expected;
};

}  // namespace

TEST(PhotoThreshold, FollowsTheRule) {
    GrayHistogram blackBorderUniformWhite = Histogram({{0, 100}});
    for (int k = 200; k <= 255; ++k)
        blackBorderUniformWhite[k] = 100;
    const ThresholdCase cases[] = {
        {"empty histogram", GrayHistogram{}, 0},
        {"one level gives that level", Histogram({{200, 5000}}), 200},
        // Equal scores on the empty bins between the modes: the first maximum (the dark mode) is kept.
        {"two modes: first maximum wins", Histogram({{40, 60}, {200, 40}}), 40},
        // The search stops after bin 10 (92 % of the pixels); the better split at 100 is never scored.
        {"only the darker 90 % are searched", Histogram({{10, 92}, {100, 4}, {250, 4}}), 10},
        // The search ends at 0; walking down from 255, 98 % of the pixels are first exceeded at bin 200.
        {"fallback when the search ends at 0", blackBorderUniformWhite, 200},
        // The search ends at 0 and no fraction above 0 gives anything but 0 or 255: everything black.
        {"fallback exhausted ends at the brightest level", Histogram({{0, 94}, {255, 6}}), 255},
        {"small dark share", Histogram({{30, 5}, {220, 95}}), 30},
    };
    for (const ThresholdCase& c : cases)
        EXPECT_EQ(PhotoThreshold(c.histogram), c.expected) << c.name;
}

TEST(PhotoThreshold, SeparatesAPageFromItsDesk) {
    // A noisy dark desk (60..90) and a noisy bright page (180..230): the cut lies between them.
    GrayHistogram h{};
    for (int k = 60; k <= 90; ++k)
        h[k] = 1000 + 37 * (k % 7);
    for (int k = 180; k <= 230; ++k)
        h[k] = 400 + 23 * (k % 5);
    const int t = PhotoThreshold(h);
    EXPECT_GE(t, 90);
    EXPECT_LT(t, 180);
}

TEST(PhotoThreshold, HistogramOfStridedRows) {
    // Two rows of 5 values, 8 bytes apart: the padding bytes must not be counted.
    const uint8_t rows[16] = {1, 2, 3, 4, 5, 99, 99, 99, 5, 5, 5, 5, 7, 99, 99, 99};
    GrayHistogram h{};
    h[5] = 1;  // values are added to what is there
    AddToHistogram(h, rows, 5, 2, 8);
    EXPECT_EQ(h[1], 1u);
    EXPECT_EQ(h[5], 6u);
    EXPECT_EQ(h[7], 1u);
    EXPECT_EQ(h[99], 0u);
}
