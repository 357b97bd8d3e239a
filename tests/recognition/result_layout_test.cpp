// Result layout on small hand-made field lists and grids: reading order, lines, indentation, cell texts,
// text around the table, widths, heights and the word processor's merge numbering.
#include "result_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "message_sink.h"

namespace velloc {
namespace {

// Fields with their texts, linked in the order given.
class FieldList {
  public:
    BField* Add(const char* text, int left, int top, int right, int bottom) {
        texts_.emplace_back(text ? text : "");
        fields_.push_back(BField{text ? texts_.back().data() : nullptr, static_cast<int16_t>(left),
                                 static_cast<int16_t>(top), static_cast<int16_t>(right),
                                 static_cast<int16_t>(bottom), 0.0f, nullptr, nullptr});
        if (fields_.size() > 1) fields_[fields_.size() - 2].next = &fields_.back();
        return &fields_.back();
    }
    BField* Head() { return fields_.empty() ? nullptr : &fields_.front(); }

  private:
    std::deque<std::string> texts_;
    std::deque<BField> fields_;
};

// A grid from rule positions and cells in grid coordinates.
TableLayoutPtr MakeTable(const std::vector<int>& xs, const std::vector<int>& ys,
                         const std::vector<std::array<int, 4>>& cells) {
    auto* r = static_cast<TableLayoutResult*>(std::calloc(1, sizeof(TableLayoutResult)));
    r->verticalRules = static_cast<int>(xs.size());
    r->horizontalRules = static_cast<int>(ys.size());
    r->cellCount = static_cast<int>(cells.size());
    r->pixelCells = static_cast<int16_t(*)[4]>(std::malloc(sizeof(int16_t[4]) * (cells.size() + 1)));
    r->gridCells = static_cast<int16_t(*)[4]>(std::malloc(sizeof(int16_t[4]) * (cells.size() + 1)));
    for (size_t k = 0; k < cells.size(); ++k) {
        const auto& c = cells[k];
        const int16_t g[4] = {static_cast<int16_t>(c[0]), static_cast<int16_t>(c[1]),
                              static_cast<int16_t>(c[2]), static_cast<int16_t>(c[3])};
        const int16_t p[4] = {static_cast<int16_t>(xs[c[0]]), static_cast<int16_t>(ys[c[1]]),
                              static_cast<int16_t>(xs[c[2]]), static_cast<int16_t>(ys[c[3]])};
        std::memcpy(r->gridCells[k], g, sizeof g);
        std::memcpy(r->pixelCells[k], p, sizeof p);
    }
    return TableLayoutPtr(r);
}

// Messages shown while a test runs.
class MessageLog {
  public:
    MessageLog() {
        SetMessageSink([this](const MessageRequest& r) {
            texts.push_back(r.text);
            return kIdOk;
        });
    }
    ~MessageLog() { SetMessageSink(nullptr); }
    std::vector<std::u16string> texts;
};

TEST(ResultLayoutTest, FieldsMoreThanThirtyApartAreOnSeparateLines) {
    struct Case {
        int secondTop;
        size_t lines;
    };
    for (const Case c : {Case{130, 1}, Case{131, 2}}) {
        FieldList list;
        FieldVector v = {list.Add("b", 300, c.secondTop, 350, c.secondTop + 20),
                         list.Add("a", 100, 100, 150, 120)};
        SortReadingOrder(v);
        EXPECT_EQ(GroupLines(v).size(), c.lines) << c.secondTop;
        // Within 30 the left decides, else the top.
        EXPECT_STREQ(v.front()->text, "a");
    }
    FieldList list;
    FieldVector v = {list.Add("low-left", 10, 140, 50, 160), list.Add("high-right", 300, 100, 350, 120)};
    SortReadingOrder(v);
    EXPECT_STREQ(v.front()->text, "high-right");
}

TEST(ResultLayoutTest, IndentationCountsSeventyTwoColumnsAcrossTheTable) {
    struct Case {
        int left, reference, width, spaces;
    };
    const Case cases[] = {{100, 100, 720, 0}, {110, 100, 720, 1},   {119, 100, 720, 1},
                          {90, 100, 720, 0},  {600, 100, 1000, 36}, {100, 100, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IndentSpaces(c.left, c.reference, c.width), c.spaces) << c.left << " " << c.reference;
}

TEST(ResultLayoutTest, CellTextIndentsLinesAndJoinsThem) {
    FieldList list;
    // Cell from x 100, table 720 wide: one pixel in ten is a column.
    list.Add("Total", 120, 100, 200, 120);
    list.Add("42", 260, 105, 300, 125);
    list.Add("next", 100, 140, 160, 160);
    FieldVector v = {list.Head(), list.Head()->next, list.Head()->next->next};
    SortReadingOrder(v);
    const TextLayout layout(720, 65001);
    EXPECT_EQ(layout.CellString(v, 100), std::optional<std::string>("  Total      42\r\nnext"));
    EXPECT_EQ(layout.CellString({}, 100), std::optional<std::string>(""));
}

TEST(ResultLayoutTest, LongTextsAreCutAtACharacterBoundary) {
    const TextLayout utf8(720, 65001), gbk(720, 936);
    std::string text = "a";
    for (int i = 0; i < 300; ++i)
        text += "\xe4\xb8\xad";  // one Chinese character in UTF-8
    const std::string cut = utf8.Cut(text, 512);
    EXPECT_EQ(cut.size(), 511u);  // "a" and 170 characters of three bytes
    std::string gbkText = "a";
    for (int i = 0; i < 300; ++i)
        gbkText += "\xd6\xd0";
    EXPECT_EQ(gbk.Cut(gbkText, 512).size(), 511u);
    EXPECT_EQ(gbk.Cut(gbkText.substr(1), 512).size(), 510u);  // the 256th character does not fit
}

TEST(ResultLayoutTest, FailedFieldsShowTheirMessagesUpTheChain) {
    struct Case {
        std::vector<const char*> texts;
        std::u16string lineMessage;
    };
    const Case cases[] = {
        {{nullptr}, kMsgOnlyField}, {{nullptr, "b"}, kMsgFirstField}, {{"a", nullptr}, kMsgLaterField}};
    for (const Case& c : cases) {
        FieldList list;
        FieldVector v;
        int x = 100;
        for (const char* t : c.texts) {
            v.push_back(list.Add(t, x, 100, x + 40, 120));
            x += 60;
        }
        MessageLog log;
        EXPECT_FALSE(TextLayout(720, 65001).CellString(v, 100));
        EXPECT_EQ(log.texts, (std::vector<std::u16string>{c.lineMessage, kMsgRowString}));
    }
}

TEST(ResultLayoutTest, CellFieldsHaveSixteenPixelsAcrossAndEightDown) {
    FieldList list;
    const int16_t cell[4] = {100, 100, 300, 200};
    list.Add("inside", 110, 110, 290, 190);
    list.Add("tolerated", 85, 93, 315, 207);
    list.Add("too-far-left", 84, 110, 200, 130);
    list.Add("too-far-down", 110, 110, 200, 208);
    list.Add(nullptr, 110, 110, 200, 130);
    std::vector<std::string> names;
    for (const BField* f : CellFields(list.Head(), cell))
        names.push_back(f->text);
    EXPECT_EQ(names, (std::vector<std::string>{"tolerated", "inside"}));
}

TEST(ResultLayoutTest, TitleIsCentredWhenItsGapsDifferByAtMostThirtySix) {
    const TableBox box{100, 300, 1100, 800};
    FieldList list;
    struct Case {
        int left, right;
        bool centred;
    };
    // Left gap 400; right gaps 436 and 437.
    for (const Case c : {Case{500, 664, true}, Case{500, 663, false}, Case{500, 700, true}}) {
        const BField* f = list.Add("T", c.left, 100, c.right, 130);
        EXPECT_EQ(IsCentredTitle(*f, box), c.centred) << c.right;
    }
    EXPECT_EQ(TitleIndent(*list.Add("T", 600, 100, 700, 130), box), 36);
}

TEST(ResultLayoutTest, FieldsAboveAndBelowTheTable) {
    FieldList list;
    list.Add("note", 100, 900, 300, 930);
    list.Add("second", 100, 200, 300, 230);
    list.Add("title", 400, 100, 600, 130);
    list.Add("cell", 150, 350, 300, 380);
    list.Add("after", 100, 850, 300, 880);
    const TableBox box{100, 300, 1100, 800};
    std::vector<std::string> above, below;
    for (const BField* f : FieldsAbove(list.Head(), box))
        above.push_back(f->text);
    for (const BField* f : FieldsBelow(list.Head(), box))
        below.push_back(f->text);
    EXPECT_EQ(above, (std::vector<std::string>{"title", "second"}));  // reading order
    EXPECT_EQ(below, (std::vector<std::string>{"note", "after"}));    // list order
}

TEST(ResultLayoutTest, ColumnWidthsForTheWordProcessorAndTheSpreadsheet) {
    // Columns of 2, 498 and 500 pixels in a 1000-pixel table.
    const TableLayoutPtr t =
        MakeTable({0, 2, 500, 1000}, {0, 50, 100},
                  {{0, 0, 1, 1}, {1, 0, 3, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}, {2, 1, 3, 2}});
    EXPECT_EQ(ColumnWidths(*t), (std::vector<int>{2, 498, 500}));
    EXPECT_EQ(WordColumnWidths(*t), (std::vector<int>{12, 224, 225}));
    const std::vector<double> sheet = SheetColumnWidths(*t);
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_DOUBLE_EQ(sheet[0] + sheet[1] + sheet[2], 100.0);
    EXPECT_DOUBLE_EQ(sheet[2], 50.0);
    // A line no cell ends on repeats the x before it.
    const TableLayoutPtr merged = MakeTable({0, 300, 600, 900}, {0, 50}, {{0, 0, 1, 1}, {1, 0, 3, 1}});
    EXPECT_EQ(ColumnWidths(*merged), (std::vector<int>{300, 0, 600}));
}

TEST(ResultLayoutTest, RowHeightsCountTheLinesOfOneRowCells) {
    const TableLayoutPtr t =
        MakeTable({0, 200, 400}, {0, 100, 200, 300},
                  {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 3}, {1, 1, 2, 2}, {1, 2, 2, 3}});
    FieldList list;
    list.Add("a", 10, 10, 50, 30);
    list.Add("b", 10, 50, 50, 70);  // second line of cell (0,0)
    list.Add("c", 210, 10, 250, 30);
    list.Add("d", 10, 120, 50, 140);  // in the two-row cell: not counted
    list.Add("e", 10, 160, 50, 180);
    EXPECT_EQ(SheetRowHeights(*t, list.Head()), (std::vector<int>{42, 12, 12}));
}

TEST(ResultLayoutTest, WordMergesAreNumberedAfterTheMergesBeforeThem) {
    // Four columns, three rows:
    //   row 0: [0-2) spans two columns, [2,3), [3,4) spans rows 0-1
    //   row 1: [0-2) with row 2 a 2x2 block, [2,3)
    //   row 2: (block), [2-4) spans two columns
    const TableLayoutPtr t =
        MakeTable({0, 100, 200, 300, 400}, {0, 50, 100, 150},
                  {{0, 0, 2, 1}, {2, 0, 3, 1}, {3, 0, 4, 2}, {0, 1, 2, 3}, {2, 1, 3, 2}, {2, 2, 4, 3}});
    const std::vector<WordMerge> merges = WordMerges(*t);
    const std::vector<std::array<int, 4>> expected = {
        {1, 1, 1, 2},  // row 1: cells 1-2
        {2, 1, 2, 2},  // row 2: the block's piece
        {3, 1, 3, 2},  // row 3: the block's piece
        {3, 2, 3, 3},  // row 3: grid columns 2-3, now cells 2-3
        {1, 3, 2, 3},  // the cell over rows 1-2 in the last column: cell 3 of row 1 and of row 2
        {2, 1, 3, 1},  // the block across rows
    };
    ASSERT_EQ(merges.size(), expected.size());
    for (size_t i = 0; i < merges.size(); ++i)
        EXPECT_EQ((std::array<int, 4>{merges[i].row1, merges[i].column1, merges[i].row2, merges[i].column2}),
                  expected[i])
            << i;
    // Texts go to the top-left piece, numbered in its own row.
    const std::vector<std::array<int, 2>> at = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 2}};
    for (int k = 0; k < t->cellCount; ++k) {
        const WordCellAddress a = WordCellPosition(*t, k);
        EXPECT_EQ((std::array<int, 2>{a.row, a.column}), at[static_cast<size_t>(k)]) << k;
    }
}

TEST(ResultLayoutTest, VerticalMergeBelowARowWithFewerMergesAddressesItsOwnRow) {
    // Row 0 merges grid columns 0-1; the cell in column 2 spans rows 0-1, where row 1 has no merge. The
    // bottom cell is cell 3 of row 2, not cell 2.
    const TableLayoutPtr t =
        MakeTable({0, 100, 200, 300}, {0, 50, 100}, {{0, 0, 2, 1}, {2, 0, 3, 2}, {0, 1, 1, 2}, {1, 1, 2, 2}});
    const std::vector<WordMerge> merges = WordMerges(*t);
    ASSERT_EQ(merges.size(), 2u);
    EXPECT_EQ((std::array<int, 4>{merges[1].row1, merges[1].column1, merges[1].row2, merges[1].column2}),
              (std::array<int, 4>{1, 2, 2, 3}));
}

TEST(ResultLayoutTest, HasTableNeedsRulesAndTwoCells) {
    EXPECT_FALSE(HasTable(nullptr));
    EXPECT_FALSE(HasTable(MakeTable({0, 100}, {0, 50}, {{0, 0, 1, 1}}).get()));
    EXPECT_FALSE(HasTable(MakeTable({}, {}, {}).get()));
    EXPECT_TRUE(HasTable(MakeTable({10, 100, 200}, {10, 50}, {{0, 0, 1, 1}, {1, 0, 2, 1}}).get()));
}

}  // namespace
}  // namespace velloc
