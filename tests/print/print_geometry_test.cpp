// Where a printed image lands: the 96-dpi and fit-to-page arithmetic in whole inches, centring on the
// printable area, and images under one inch.
#include <gtest/gtest.h>

#include "print_geometry.h"

using namespace velloc;

namespace {

TEST(PlaceOnPage, ModesGiveTheirSizesCentredOnThePrintableArea) {
    struct Row {
        const char* name;
        PrintDevice device;
        int w, h, mode;
        PrintPlacement want;
    };
    const Row rows[] = {
        // 20 × 11.25 inches at 600 dpi: larger than the sheet, centred all the same.
        {"1920 x 1080 at 96 dpi",
         {4800, 6000, 600, 600},
         1920,
         1080,
         kPrintAt96Dpi,
         {-3600, -375, 12000, 6750}},
        // 8 × 10 whole inches, image 32 × 16 inches: s = min(8/32, 10/16) = 0.25.
        {"fit, 3072 x 1536", {4800, 6000, 600, 600}, 3072, 1536, kPrintFitToPage, {0, 1800, 4800, 2400}},
        // Part inches are dropped on both sides: 8.9 × 10.9 inches and 32.99 × 16.99 inches as 8 × 10 and 32
        // × 16.
        {"fit, whole inches", {5340, 6540, 600, 600}, 3167, 1631, kPrintFitToPage, {196, 1996, 4948, 2548}},
        {"fit, landscape Letter", {6600, 5100, 600, 600}, 3072, 1536, kPrintFitToPage, {0, 900, 6600, 3300}},
        // Different resolutions across and down.
        {"96 dpi, 300 x 600 dpi", {2400, 6000, 300, 600}, 960, 480, kPrintAt96Dpi, {-300, 1500, 3000, 3000}},
        // Under 96 pixels the image counts as one inch (the quotient would be 0): 60 × 40 pixels scale by
        // min(8 / 1, 10 / 1) = 8, their 375 × 250 device pixels become 3000 × 2000.
        {"fit, under one inch", {4800, 6000, 600, 600}, 60, 40, kPrintFitToPage, {900, 2000, 3000, 2000}},
        {"fit, one axis under an inch",
         {4800, 6000, 600, 600},
         960,
         50,
         kPrintFitToPage,
         {0, 2875, 4800, 249}},
        {"unknown mode fits", {4800, 6000, 600, 600}, 3072, 1536, 0, {0, 1800, 4800, 2400}},
        {"no resolution", {4800, 6000, 0, 0}, 3072, 1536, kPrintFitToPage, {0, 0, 0, 0}},
        {"no image", {4800, 6000, 600, 600}, 0, 0, kPrintAt96Dpi, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const PrintPlacement p = PlaceOnPage(r.device, r.w, r.h, r.mode);
        EXPECT_EQ(p, r.want) << r.name << ": got " << p.left << "," << p.top << "," << p.width << ","
                             << p.height;
    }
}

}  // namespace
