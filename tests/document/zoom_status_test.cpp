/*
 * Checks the zoom rules and the status bar texts. Zoom in and zoom out are stepwise and stop at
 * the first step past their bounds. The zoom chosen when an image opens keeps the image inside the
 * view and stays within kMinZoom and kMaxZoom. The pane texts format the index, the file name, the
 * size, the dimensions and the zoom.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "code_page.h"
#include "status_texts.h"
#include "zoom_rules.h"

using namespace velloc;

TEST(ZoomRules, ZoomInStopsAfterPassingSixteen) {
    float zoom = 1.0f;
    std::vector<float> steps;
    for (int i = 0; i < 20; ++i) {
        const float next = ZoomInStep(zoom);
        // A step that returns the same zoom means the bound is reached; the limit of 20 keeps the
        // loop finite if that never happens.
        if (next == zoom) break;
        steps.push_back(zoom = next);
    }
    ASSERT_EQ(steps.size(), 13u);
    EXPECT_FLOAT_EQ(steps[0], 1.25f);
    EXPECT_FLOAT_EQ(steps[1], 1.5625f);
    // With a factor of 1.25, 1.25^12 is 14.55, still under 16, and 1.25^13 is 18.19, the last step
    // allowed.
    EXPECT_NEAR(steps[11], 14.55f, 0.005f);
    EXPECT_NEAR(steps[12], 18.19f, 0.005f);
    EXPECT_FALSE(CanZoomIn(zoom));
}

TEST(ZoomRules, ZoomOutStopsAfterPassingTheLowerBound) {
    float zoom = 1.0f;
    std::vector<float> steps;
    for (int i = 0; i < 20; ++i) {
        const float next = ZoomOutStep(zoom);
        if (next == zoom) break;
        steps.push_back(zoom = next);
    }
    ASSERT_EQ(steps.size(), 13u);
    // Each step multiplies by 0.8: 0.8^12 is 0.0687 and 0.8^13 is 0.0550.
    EXPECT_NEAR(steps[11], 0.0687f, 0.00005f);
    EXPECT_NEAR(steps[12], 0.0550f, 0.00005f);
    EXPECT_FALSE(CanZoomOut(zoom));
}

TEST(ZoomRules, FitOnOpen) {
    struct Row {
        long w, h, cw, ch;
        float zoom;
    };
    const Row rows[] = {
        {640, 480, 640, 480, 1.0f},      // fits exactly
        {400, 300, 800, 600, 2.0f},      // grows in 0.05 steps until it fills the height
        {100, 100, 200, 1000, 2.0f},     // grows until the width is reached first
        {1, 1, 100, 100, 16.0f},         // a tiny image stops growing at 16
        {4000, 3000, 800, 600, 0.2f},    // shrinks until it fits
        {20000, 10, 100, 100, 0.0625f},  // never below the lower bound
        {10, 10, 0, 0, 0.1f},            // a view not laid out yet: shrinks until nothing shows
    };
    for (const Row& r : rows) {
        const float zoom = FitZoomOnOpen(r.w, r.h, r.cw, r.ch);
        EXPECT_NEAR(zoom, r.zoom, 0.01f) << r.w << "x" << r.h << " in " << r.cw << "x" << r.ch;
        EXPECT_GE(zoom, kMinZoom);
        EXPECT_LE(zoom, kMaxZoom);
        // The fit check is skipped for an unsized view and for a zoom clamped at the lower bound.
        // In the 20000-wide row, 20000 × 0.0625 is 1250, which is still wider than 100.
        if (r.cw > 0 && zoom > kMinZoom) {
            EXPECT_LE(ZoomedLength(r.w, zoom), r.cw);
            EXPECT_LE(ZoomedLength(r.h, zoom), r.ch);
        }
    }
}

TEST(StatusTexts, PaneFormats) {
    // The index is 0-based and shown 1-based, so index 2 of 7 reads 3/7.
    EXPECT_EQ(ToUtf8(IndexPaneText(2, 7)), "3/7");
    EXPECT_EQ(ToUtf8(IndexPaneText(-1, 0)), "0/0");
    EXPECT_EQ(ToUtf8(NamePaneText(u"/home/me/Pictures/scan 1.jpg")), "scan 1.jpg");
    EXPECT_EQ(ToUtf8(NamePaneText(u"")), "");
    // The size is whole kilobytes: 126000 / 1024 is 123.05, shown as 123.00. Below 10000 kilobytes
    // it is padded to three digits before the point.
    EXPECT_EQ(ToUtf8(SizePaneText(126000)), "123.00kb");
    EXPECT_EQ(ToUtf8(SizePaneText(1023)), "  0.00kb");
    EXPECT_EQ(ToUtf8(SizePaneText(36000054)), "35156.00kb");
    EXPECT_EQ(ToUtf8(DimsPaneText(640, 480, 24)), "640x480x24");
    EXPECT_EQ(ToUtf8(ZoomPaneText(1.0f)), "100.0 %");
    EXPECT_EQ(ToUtf8(ZoomPaneText(0.0625f)), " 6.2 %");
    EXPECT_EQ(ToUtf8(ZoomPaneText(1.5625f)), "156.2 %");
}
