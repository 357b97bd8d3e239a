// The picture dragged from a recognised rectangle: its lines and its size arithmetic.
#include <gtest/gtest.h>

#include "text_drag.h"

namespace velloc {
namespace {

// Every character 10 wide, lines 20 high.
int TenPerCharacter(std::u16string_view line) {
    return static_cast<int>(line.size()) * 10;
}

TEST(TextDrag, SizeIsWidestLinePlusFiveByLinesBeforeTheFirstEmptyOnePlusOne) {
    struct Row {
        std::u16string text;
        int width;
        int height;
    };
    std::u16string many;
    for (int i = 0; i < 150; ++i)
        many += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    many += u"a much longer line after the first hundred\r\n";
    const Row rows[] = {
        {u"ONE", 35, 45},               // 1 line, no empty one: 20 x 2 + 5
        {u"ONE\r\nTHREE\r\n", 55, 65},  // the carriage return is not measured; "" ends it
        {u"A\r\n\r\nBB\r\n", 25, 85},   // "\r" is a line of its own, not an empty one
        {u"A\n\nBB\n", 25, 45},         // a bare empty line stops the count (the width does not)
        {u"", 5, 25},                   // nothing at all
        {many, 65, 20 * 101 + 5},       // only the first 100 lines count and are measured
    };
    for (const Row& r : rows) {
        const DragImageSize size = MeasureDragImage(r.text, TenPerCharacter, 20);
        EXPECT_EQ(size.width, r.width) << r.text.size();
        EXPECT_EQ(size.height, r.height) << r.text.size();
    }
}

TEST(TextDrag, SplitsIntoAtMostAHundredLines) {
    EXPECT_EQ(DragLines(u"a\r\nb"), (std::vector<std::u16string>{u"a\r", u"b"}));
    EXPECT_EQ(DragLines(u"a\n"), (std::vector<std::u16string>{u"a", u""}));
    std::u16string text;
    for (int i = 0; i < 120; ++i)
        text += u"x\n";
    const std::vector<std::u16string> lines = DragLines(text);
    ASSERT_EQ(lines.size(), kDragMaxLines);
    EXPECT_EQ(lines.back(), u"x");
}

}  // namespace
}  // namespace velloc
