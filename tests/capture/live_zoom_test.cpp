/*
 * Checks the live-view zoom helpers: steps of a tenth that stop at 10 going in and at 1 going out,
 * scroll offsets that keep the pointed-at spot fixed across a zoom, scroll sizes, and panning by
 * mouse drag.
 */
#include <gtest/gtest.h>

#include "live_zoom.h"

using namespace velloc;

TEST(LiveZoom, StepsOfATenthBetweenOneAndTen) {
    EXPECT_NEAR(LiveZoomIn(1.0f), 1.1f, 1e-6);
    EXPECT_NEAR(LiveZoomIn(9.95f), 10.05f, 1e-5) << "below 10 one more step may pass it";
    EXPECT_EQ(LiveZoomIn(LiveZoomIn(9.95f)), 10.0f) << "at 10 or more it stays 10";
    EXPECT_NEAR(LiveZoomOut(1.05f), 0.95f, 1e-6) << "above 1.0 one more step may pass it";
    EXPECT_EQ(LiveZoomOut(LiveZoomOut(1.05f)), 1.0f);
    EXPECT_EQ(LiveZoomOut(1.0f), 1.0f);

    float z = 1.0f;
    int steps = 0;
    // Adding 0.1 in float from 1.0 reaches 10 after 90 steps, or after 91 when rounding leaves the
    // sum just under 10, so both counts are accepted.
    while (z < 10.0f) {
        z = LiveZoomIn(z);
        ++steps;
    }
    EXPECT_LE(z, 10.1f);
    EXPECT_GE(steps, 90);
    EXPECT_LE(steps, 91);
    // Zooming back out may undershoot 1.0 by one step, so only a floor of 0.9 is checked.
    while (z > 1.0f)
        z = LiveZoomOut(z);
    EXPECT_GE(z, 0.9f);
}

TEST(LiveZoom, ScrollKeepsThePointUnderTheMouse) {
    struct Row {
        float zoom, old;
        int x, y;
        ScrollPoint scroll, expected;
    };
    // Each expected offset is zoom / old × (mouse + scroll) − mouse, truncated: halving from 2 to
    // 1 at (100, 50) with scroll (100, 50) gives 200 / 2 − 100 = 0.
    const Row rows[] = {
        {2.0f, 1.0f, 100, 50, {0, 0}, {100, 50}}, {1.0f, 2.0f, 100, 50, {100, 50}, {0, 0}},
        {1.1f, 1.0f, 0, 0, {0, 0}, {0, 0}},      // the commands zoom around (0, 0)
        {1.5f, 1.0f, 10, 10, {7, 3}, {15, 9}},   // 1.5 x 17 - 10 = 15.5 -> 15
        {1.0f, 1.5f, 10, 10, {0, 0}, {-3, -3}},  // trunc toward zero
    };
    for (const Row& r : rows)
        EXPECT_EQ(ScrollAfterZoom(r.zoom, r.old, r.x, r.y, r.scroll), r.expected) << r.zoom << " " << r.old;
    // Sizes are the picture size times the zoom, truncated: 333 × 1.1 = 366.3 gives 366.
    EXPECT_EQ(LiveScrollSize(640, 480, 1.5f), (ScrollPoint{960, 720}));
    EXPECT_EQ(LiveScrollSize(333, 100, 1.1f), (ScrollPoint{366, 110}));
}

TEST(LiveZoom, PanFollowsTheMouseOnlyWhereThePictureIsLarger) {
    struct Row {
        PanInput in;
        ScrollPoint expected;
    };
    // In the first row the offset moves against the mouse, 50 − (80 − 100) = 70 across and 40 −
    // (130 − 100) = 10 down; an axis whose size fits the 640 × 480 window stays at 0.
    const Row rows[] = {
        {{100, 100, {50, 40}, {1280, 960}, 640, 480, 80, 130}, {70, 10}},
        {{100, 100, {50, 40}, {640, 960}, 640, 480, 80, 130}, {0, 10}},     // fits across
        {{100, 100, {50, 40}, {1280, 480}, 640, 480, 80, 130}, {70, 0}},    // fits down
        {{10, 10, {0, 0}, {1280, 960}, 640, 480, 300, 300}, {-290, -290}},  // the scroll bar clamps
    };
    for (const Row& r : rows)
        EXPECT_EQ(PanScroll(r.in), r.expected);
}
