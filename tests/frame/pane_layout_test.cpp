/*
 * Checks the pane_layout width arithmetic and the two-pane Split against tables of inputs and
 * expected widths. Each row reports its input or its name when it fails.
 */
#include "pane_layout.h"

#include <gtest/gtest.h>

namespace velloc {
namespace {

// One input width and the width the function must return for it.
struct WidthRow {
    int input;
    int expected;
};

TEST(PaneLayout, WorkAreaIsTwentyOneTwentySecondsOfTheClientWidth) {
    // The work area is the width times 21 / 22, truncated: 1280 gives 26880 / 22 = 1221.8, so
    // 1221, and 21 gives 20.
    for (const WidthRow& row : std::vector<WidthRow>{{1100, 1050}, {1280, 1221}, {22, 21}, {21, 20}, {0, 0}})
        EXPECT_EQ(pane_layout::WorkAreaWidth(row.input), row.expected) << row.input;
    // The thumbnail column asks for the rest plus 300, so the last column always takes what remains.
    EXPECT_EQ(pane_layout::ThumbnailColumnIdeal(1100), 350);
}

TEST(PaneLayout, RelayoutAfterThumbnailCountChange) {
    // 615 + trunc(4 x (h - 10) / 9), truncating toward zero also below h = 10.
    for (const WidthRow& row :
         std::vector<WidthRow>{{460, 815}, {10, 615}, {12, 615}, {13, 616}, {1, 611}, {0, 611}})
        EXPECT_EQ(pane_layout::RelayoutWidth(row.input), row.expected) << row.input;
}

TEST(PaneLayout, RowsForResultsAndVideo) {
    // 701 halves to 350 with truncation; the video row asks for twice the height, so 700 gives
    // 1400.
    EXPECT_EQ(pane_layout::ResultOpenRow(701).ideal, 350);
    EXPECT_EQ(pane_layout::ResultOpenRow(701).minimum, 10);
    EXPECT_EQ(pane_layout::VideoModeRow(700).ideal, 1400);
}

struct SplitRow {
    const char* name;
    int total, bar;
    PaneInfo first;
    int first_expected, second_expected;
};

TEST(PaneLayout, SplitGivesTheFirstPaneItsIdealAndCollapsesPanesBelowTheirMinimum) {
    // The bar always comes out of the second pane: 1100 - 1050 - 4 = 46. With 1060, only 6 is
    // left, which is below the minimum of 10, so the first pane takes all 1060.
    const std::vector<SplitRow> rows = {
        {"ideal fits", 1100, 4, {1050, 10}, 1050, 46},
        {"ideal larger than the space: second collapsed", 700, 4, {1400, 10}, 700, 0},
        {"second below its minimum", 1060, 4, {1050, 10}, 1060, 0},
        {"first below its minimum", 1000, 4, {8, 10}, 0, 1000},
        {"thumbnail-only: width 0, minimum 0", 1000, 4, {0, 0}, 0, 1000},
        {"negative ideal", 500, 4, {-20, 0}, 0, 500},
    };
    for (const SplitRow& row : rows) {
        const auto [a, b] = pane_layout::Split(row.total, row.bar, row.first);
        EXPECT_EQ(a, row.first_expected) << row.name;
        EXPECT_EQ(b, row.second_expected) << row.name;
    }
}

}  // namespace
}  // namespace velloc
