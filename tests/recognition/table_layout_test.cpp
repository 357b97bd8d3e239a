// The ruled-table grid on small drawn bilevel pages, and its rule-position and profile rules.
#include "table_layout.h"

#include "drawn_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace velloc {
namespace {

using test::DrawnPage;

using Cell = std::array<int, 4>;

// Reads every cell's grid indices as x-from, y-from, x-to, y-to rule numbers and sorts them, so
// the comparison does not depend on the order in which TableLayout stores its cells.
std::vector<Cell> GridCells(const TableLayoutResult& r) {
    std::vector<Cell> cells;
    for (int k = 0; k < r.cellCount; ++k)
        cells.push_back({r.gridCells[k][0], r.gridCells[k][1], r.gridCells[k][2], r.gridCells[k][3]});
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Rules at x 100, 300, 500, 700 and y 100, 180, 260, 340. Row 0 is one cell over columns 1-2, column 0 one
// cell over rows 1-2; a 70-row field lies across the rule at x 300 in row 1.
void DrawTable(DrawnPage& page) {
    page.HRule(100, 100, 700);
    page.HRule(180, 100, 700);
    // Starting this rule at x 300 leaves column 0 with no rule between rows 1 and 2, which joins
    // them into one cell.
    page.HRule(260, 300, 700);
    page.HRule(340, 100, 700);
    page.VRule(100, 100, 340);
    page.VRule(300, 100, 340);
    // Starting at y 180, this rule is missing from row 0, which joins columns 1 and 2 there.
    page.VRule(500, 180, 340);
    page.VRule(700, 100, 340);
    page.Text(130, 120, 250, 150);
    page.Text(330, 120, 470, 150);
    page.Text(220, 185, 380, 255);  // across the rule at 300
    page.Text(520, 280, 640, 310);
}

TEST(TableLayoutTest, FindsRulesMergedCellsAndARuleThatCrossesAField) {
    DrawnPage page(800, 600);
    DrawTable(page);
    const TableLayoutPtr table = TableLayout(DefaultEngineApi(), page.Image(), page.Fields());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->verticalRules, 4);
    EXPECT_EQ(table->horizontalRules, 4);
    // Four rules each way give a 3 by 3 grid of nine cells, and each of the two joins removes one,
    // leaving these seven in sorted order. The field across x 300 must not hide that rule, so {1,
    // 1, 2, 2} and {2, 1, 3, 2} stay apart.
    const std::vector<Cell> expected = {{0, 0, 1, 1}, {0, 1, 1, 3}, {1, 0, 3, 1}, {1, 1, 2, 2},
                                        {1, 2, 2, 3}, {2, 1, 3, 2}, {2, 2, 3, 3}};
    EXPECT_EQ(GridCells(*table), expected);
    // Pixel sides come from the rule positions.
    const int xs[] = {100, 300, 500, 700}, ys[] = {100, 180, 260, 340};
    // Each pixel side may lie up to 3 pixels from the drawn rule that its grid index names.
    for (int k = 0; k < table->cellCount; ++k) {
        const int16_t* g = table->gridCells[k];
        const int16_t* p = table->pixelCells[k];
        EXPECT_NEAR(p[0], xs[g[0]], 3);
        EXPECT_NEAR(p[1], ys[g[1]], 3);
        EXPECT_NEAR(p[2], xs[g[2]], 3);
        EXPECT_NEAR(p[3], ys[g[3]], 3);
    }
}

TEST(TableLayoutTest, TableInTheUpperLeftOfThePageIsFound) {
    // A narrow table high on a tall page: nothing in the lower half and nothing right of the middle.
    DrawnPage page(1200, 1600);
    page.HRule(100, 100, 400);
    page.HRule(180, 100, 400);
    page.HRule(260, 100, 400);
    page.HRule(340, 100, 400);
    page.VRule(100, 100, 340);
    page.VRule(250, 100, 340);
    page.VRule(400, 100, 340);
    page.Text(120, 120, 220, 150);
    const TableLayoutPtr table = TableLayout(DefaultEngineApi(), page.Image(), page.Fields());
    ASSERT_TRUE(table);
    // Three vertical and four horizontal rules with no joins give 2 columns by 3 rows, which is 6
    // cells.
    EXPECT_EQ(table->verticalRules, 3);
    EXPECT_EQ(table->horizontalRules, 4);
    EXPECT_EQ(table->cellCount, 6);
}

TEST(TableLayoutTest, FieldAtTheTopEdgeIsMovedToTopOneInTheList) {
    DrawnPage page(800, 600);
    DrawTable(page);
    page.Text(0, 0, 60, 20);
    BField* fields = page.Fields();
    ASSERT_TRUE(TableLayout(DefaultEngineApi(), page.Image(), fields));
    // Walks to the end of the linked list, where the field drawn at the page corner (0, 0) is
    // expected with its left and top raised to 1.
    const BField* last = fields;
    while (last->next)
        last = last->next;
    EXPECT_EQ(last->left, 1);
    EXPECT_EQ(last->top, 1);
}

TEST(TableLayoutTest, PageWithoutRulesHasNoCells) {
    DrawnPage page(800, 600);
    page.Text(100, 100, 400, 130);
    page.Text(100, 160, 400, 190);
    const TableLayoutPtr table = TableLayout(DefaultEngineApi(), page.Image(), page.Fields());
    ASSERT_TRUE(table);
    // A result still comes back when there are no rules. Only its cell count, below two, shows
    // that there is no grid.
    EXPECT_LT(table->cellCount, 2);
}

// An allocator that reports no image, so TableLayout cannot get its working image and must return
// no result.
int failingAlloc(int, KV_Image** image, int, int, int) {
    *image = nullptr;
    return 0;
}

TEST(TableLayoutTest, NothingWithoutInputOrMemory) {
    DrawnPage page(800, 600);
    DrawTable(page);
    EXPECT_FALSE(TableLayout(DefaultEngineApi(), nullptr, page.Fields()));
    EXPECT_FALSE(TableLayout(DefaultEngineApi(), page.Image(), nullptr));
    EngineApi noMemory;
    noMemory.allocImage = &failingAlloc;
    EXPECT_FALSE(TableLayout(noMemory, page.Image(), page.Fields()));
}

TEST(TableLayoutTest, RulePositionsKeepTheirGaps) {
    struct Case {
        const char* what;
        std::vector<RuleCandidate> candidates;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {"second too close to the first is dropped", {{100, 50}, {110, 90}, {200, 60}}, {100, 200}},
        {"second far enough is kept", {{100, 50}, {113, 90}}, {100, 113}},
        {"later within 19 replaced by a stronger one", {{100, 50}, {200, 60}, {219, 80}}, {100, 219}},
        {"later within 19 and weaker is dropped", {{100, 50}, {200, 60}, {215, 40}}, {100, 200}},
        {"later 20 after is appended", {{100, 50}, {200, 60}, {220, 40}}, {100, 200, 220}},
        {"position 0 is never stored", {{0, 99}, {100, 50}, {200, 60}}, {100, 200}},
    };
    // With a minimum gap of 12, 110 is only 10 after 100 and is dropped, while 113 is 13 after and
    // is kept. A later candidate within 19 of the last stored one replaces it only when it is
    // stronger, so 219 at 80 beats 200 at 60, but 215 at 40 does not.
    for (const Case& c : cases) {
        int positions[100] = {};
        const int n =
            StoreRulePositions(c.candidates.data(), static_cast<int>(c.candidates.size()), 12, positions);
        EXPECT_EQ(std::vector<int>(positions, positions + n), c.positions) << c.what;
        // A 0 follows the last stored position and ends the list.
        EXPECT_EQ(positions[n], 0) << c.what;
    }
    // At most 99 positions.
    std::vector<RuleCandidate> many;
    for (int i = 1; i <= 150; ++i)
        many.push_back({i * 30, 1});
    int positions[100] = {};
    // All 150 candidates are 30 apart, far enough to keep, yet only 99 are stored, which leaves
    // room in the 100-entry buffer for the closing 0.
    EXPECT_EQ(StoreRulePositions(many.data(), static_cast<int>(many.size()), 12, positions), 99);
}

TEST(TableLayoutTest, ProfileGroupsAreThinned) {
    struct Case {
        const char* what;
        std::vector<int> in, out;
    };
    // 22 entries of 100 followed by a 0 make a group of 20 or more, which is thinned to its first
    // entry.
    std::vector<int> wide(22, 100), wideThin(22, 0);
    wide.push_back(0);
    wideThin.push_back(0);
    wideThin[0] = 100;
    // 21 entries of 100 that run to the end of the profile, with no closing 0.
    std::vector<int> wideAtEnd(21, 100), wideAtEndThin(21, 0);
    wideAtEndThin[0] = 100;
    const Case cases[] = {
        {"single entry stays", {0, 80, 0}, {0, 80, 0}},
        {"short group stays", {0, 80, 90, 85, 0}, {0, 80, 90, 85, 0}},
        {"group of 20 or more keeps its first", wide, wideThin},
        {"group of two at the end loses its last", {0, 80, 90}, {0, 80, 0}},
        {"group of more than 20 at the end keeps its first", wideAtEnd, wideAtEndThin},
        {"strong entries start no group", {0, 300, 300, 0}, {0, 300, 300, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> v = c.in;
        ThinProfileGroups(v.data(), static_cast<int>(v.size()));
        EXPECT_EQ(v, c.out) << c.what;
    }
}

}  // namespace
}  // namespace velloc
