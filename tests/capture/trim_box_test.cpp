#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trim_box.h"

using namespace velloc;

namespace {

constexpr uint8_t kDesk = 50;
constexpr uint8_t kPage = 220;
constexpr int kThreshold = 128;

// A grey plane in storage order (row 0 at the bottom), rows padded to a multiple of 4 bytes plus 4, so that
// reading the padding would show.
struct Plane {
    uint32_t width, height, stride;
    std::vector<uint8_t> bytes;
    Plane(uint32_t w, uint32_t h, uint8_t fill = kDesk)
        : width(w), height(h), stride((w + 3) / 4 * 4 + 4), bytes(static_cast<size_t>(stride) * h, 0) {
        Fill(0, w - 1, 0, h - 1, fill);
    }
    // Inclusive columns and rows (rows counted from the bottom); the padding is filled with white.
    void Fill(int firstCol, int lastCol, int firstRow, int lastRow, uint8_t value) {
        for (int y = firstRow; y <= lastRow; ++y) {
            for (int x = firstCol; x <= lastCol; ++x)
                bytes[static_cast<size_t>(y) * stride + x] = value;
            for (uint32_t x = width; x < stride; ++x)
                bytes[static_cast<size_t>(y) * stride + x] = 255;
        }
    }
    GrayView View() const { return {bytes.data(), width, height, stride}; }
};

}  // namespace

TEST(TrimBox, ThresholdsFollowTheWhiteShare) {
    struct Row {
        uint64_t white;
        TrimThresholds expected;
    };
    // 300 x 200 = 60000 pixels.
    const Row rows[] = {
        {60000, {120, 80}}, {54001, {120, 80}},  {54000, {60, 40}},
        {12001, {60, 40}},  {12000, {250, 250}}, {0, {250, 250}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TrimThresholdsFor(r.white, 300, 200), r.expected) << r.white;
    EXPECT_EQ(TrimThresholdsFor(99, 11, 9), (TrimThresholds{4, 3})) << "integer divisions";
}

TEST(TrimBox, BandWalk) {
    struct Row {
        std::string name;
        std::vector<uint32_t> counts;
        int start, step, threshold, expected;
    };
    const std::vector<uint32_t> shortThenLong = {0, 9, 9, 9, 0, 0, 9, 9, 9, 9, 9, 9,
                                                 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0};
    std::vector<uint32_t> fifteenThenLong(36, 9);  // 0, 15 x 9, 0, 0, 17 x 9, 0
    for (int k : {0, 16, 17, 35})
        fifteenThenLong[k] = 0;
    const Row rows[] = {
        {"a short band is passed over", shortThenLong, 0, 1, 5, 6},
        {"a band of 16 stops the walk",
         {0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 9, 9, 0},
         0,
         1,
         5,
         2},
        {"a band of 15 is passed over", fifteenThenLong, 0, 1, 5, 18},
        {"a band open at the end is kept", {0, 0, 9, 9, 9}, 0, 1, 5, 2},
        {"no band keeps the start", {0, 0, 0, 0}, 1, 1, 5, 1},
        {"a count equal to the threshold neither opens nor closes", {5, 9, 5, 5, 0, 9, 9}, 0, 1, 5, 5},
        {"walking down", shortThenLong, 22, -1, 5, 21},
        {"walking down past a short band",
         {0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 9, 9, 0},
         22,
         -1,
         5,
         17},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BandWalkEnd(r.counts, r.start, r.step, r.threshold), r.expected) << r.name;
}

TEST(TrimBox, FindsThePage) {
    // Inclusive columns and rows (rows from the bottom) painted in one grey level over the ground.
    struct Patch {
        int firstCol, lastCol, firstRow, lastRow;
        uint8_t value = kPage;
    };
    struct Row {
        std::string name;
        uint32_t width, height;
        uint8_t ground;
        std::vector<Patch> patches;
        TrimBox expected;
    };
    const Row rows[] = {
        {"page on a desk", 300, 200, kDesk, {{50, 249, 40, 159}}, {50, 249, 40, 159}},
        // A white band of 10 rows above the page and one below it, each 6 dark rows away.
        {"bands of 10 rows are passed over",
         300,
         200,
         kDesk,
         {{50, 249, 40, 159}, {0, 299, 166, 175}, {0, 299, 24, 33}},
         {50, 249, 40, 159}},
        {"a band of 16 rows stops the walk",
         300,
         200,
         kDesk,
         {{50, 249, 40, 159}, {0, 299, 166, 181}},
         {50, 249, 40, 181}},
        // A bright strip of 10 columns beside the page.
        {"a strip of 10 columns is passed over",
         300,
         200,
         kDesk,
         {{60, 249, 40, 159}, {35, 44, 0, 199}},
         {60, 249, 40, 159}},
        // More than 90 % white: only a dark strip on the left and five partly dark rows at the bottom. Those
        // rows (105 white of 300) are page under a 20 % threshold but not under the 40 % one.
        {"mostly white frame uses the 40 % thresholds",
         300,
         200,
         kPage,
         {{0, 9, 0, 199, kDesk}, {115, 299, 0, 4, kDesk}},
         {10, 298, 5, 198}},
        {"a page under 20 rows keeps the whole image",
         300,
         200,
         kDesk,
         {{50, 249, 40, 58}},
         {0, 299, 0, 199}},
        {"a page under 20 columns keeps the whole image",
         300,
         200,
         kDesk,
         {{50, 69, 40, 159}},
         {0, 299, 0, 199}},
        // Pages filling more than 90 % of frames of more than 255 rows or more than 255 x 16 columns: the
        // counts pass the range of a byte and must reach the 40 % thresholds.
        {"a tall page", 300, 1100, kDesk, {{10, 289, 2, 1097}}, {10, 289, 2, 1097}},
        {"a wide page", 8400, 60, kDesk, {{10, 8389, 2, 57}}, {10, 8389, 2, 57}},
        {"one grey level keeps the whole image", 300, 200, 128, {}, {0, 299, 0, 199}},
        {"a tiny plane keeps the whole image", 2, 1, kPage, {}, {0, 1, 0, 0}},
    };
    for (const Row& r : rows) {
        Plane plane(r.width, r.height, r.ground);
        for (const Patch& p : r.patches)
            plane.Fill(p.firstCol, p.lastCol, p.firstRow, p.lastRow, p.value);
        EXPECT_EQ(FindTrimBox(plane.View(), kThreshold), r.expected) << r.name;
    }
}

TEST(TrimBox, CropRectCountsRowsFromTheTopAndKeepsTheBox) {
    // Rows 40...159 from the bottom of a 200-row image are rows 40...159 from the top as well only by
    // symmetry; use an asymmetric box.
    EXPECT_EQ(CropRectFor({50, 249, 10, 159}, 200), (CropRect{50, 40, 250, 190}));
    EXPECT_EQ(CropRectFor({0, 299, 0, 199}, 200), (CropRect{0, 0, 300, 200})) << "whole image";
}
