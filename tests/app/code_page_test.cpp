/*
 * Checks the code-page conversion helpers in both directions. Each parameterised sample pairs
 * UTF-16 text with its expected bytes in one code page, and that pair must convert each way and
 * count as encodable. Two plain tests pin the lossy cases: characters a code page cannot hold come
 * out as '?' one for one, and narrow bytes that do not decode come out as U+FFFD.
 */
#include <gtest/gtest.h>

#include "code_page.h"

using namespace velloc;

namespace {

// One row of the round-trip table; name becomes the suffix of the generated test name, so it must
// be a valid identifier.
struct Sample {
    const char* name;
    unsigned codePage;
    std::u16string text;
    std::string bytes;  // the text in that code page
};

class CodePageRoundTrip : public ::testing::TestWithParam<Sample> {};

// The same row is used both ways, so a change that keeps only one direction working fails here.
TEST_P(CodePageRoundTrip, ConvertsBothWays) {
    const Sample& s = GetParam();
    EXPECT_EQ(WideToNarrow(s.text, s.codePage), s.bytes);
    EXPECT_EQ(NarrowToWide(s.bytes, s.codePage), s.text);
    // Text whose bytes match exactly must also pass the encodability check, so CanEncode cannot be
    // stricter than WideToNarrow.
    EXPECT_TRUE(CanEncode(s.text, s.codePage));
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CodePageRoundTrip,
    ::testing::Values(Sample{"SimplifiedChinese", 936, u"中文识别", "\xD6\xD0\xCE\xC4\xCA\xB6\xB1\xF0"},
                      Sample{"TraditionalChinese", 950, u"繁體中文", "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5"},
                      Sample{"Japanese", 932, u"日本語のテキスト",
                             "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"},
                      Sample{"Portuguese", 1252, u"Acção, pão e coração – “já”",
                             "Ac\xE7\xE3o, p\xE3o e cora\xE7\xE3o \x96 \x93j\xE1\x94"},
                      Sample{"AnsiIsUtf8", kCodePageAnsi, u"Olá 世界 \U0001F600",
                             "Ol\xC3\xA1 \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Japanese kana are not in BIG5; Chinese-only characters are not in CP1252; the text is never cut.
    EXPECT_EQ(WideToNarrow(u"a\u3042b", 950), "a?b");
    // Each unmappable character becomes exactly one '?', so the length of the result in characters
    // is kept: five in, five out.
    EXPECT_EQ(WideToNarrow(u"x中y文z", 1252), "x?y?z");
    EXPECT_FALSE(CanEncode(u"中", 1252));
    // The literal is split in two because 'b' is a hex digit and would otherwise be read as part
    // of the \xD800 escape.
    EXPECT_EQ(WideToNarrow(u"a\xD800"
                           u"b",
                           kCodePageAnsi),
              "a?b");  // a lone surrogate
    // The ANSI code page here takes full Unicode, as the AnsiIsUtf8 sample shows, yet an unpaired
    // surrogate is still refused.
    EXPECT_FALSE(CanEncode(u"a\xD800", kCodePageAnsi));
}

TEST(CodePage, InvalidNarrowBytesBecomeReplacementCharacters) {
    // Split for the same reason as above: without the break, "\xFFb" would be one hex escape.
    EXPECT_EQ(NarrowToWide("a\xFF"
                           "b",
                           kCodePageAnsi),
              u"a\xFFFD"
              u"b");
    EXPECT_EQ(NarrowToWide("\xD6", 936), u"\xFFFD");  // a lead byte cut off at the end
    // Empty input gives empty output rather than a failure.
    EXPECT_EQ(NarrowToWide("", 936), u"");
}

}  // namespace
