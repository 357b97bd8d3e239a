// Search of the recognised texts: the matching rules on a table of texts and search words, and the walk
// over the stored results.
#include <gtest/gtest.h>

#include "result_search.h"

namespace velloc {
namespace {

TEST(ResultSearch, MatchesWithoutRegardToLatinCaseAndAcrossCjkSpacing) {
    struct Row {
        const char16_t* text;
        const char16_t* needle;
        bool found;
    };
    const Row rows[] = {
        {u"Harbour Queen\r\n", u"harbour", true},
        {u"abc\r\n", u"ABC", true},
        {u"ÉCOLE MUNICIPALE", u"école", true},          // Latin-1
        {u"ŁÓDŹ Śląsk", u"łódź śląsk", true},           // Latin Extended-A, both orders of the pairs
        {u"ŸVES", u"ÿves", true},                       // the capital outside its block
        {u"ＡＢＣ１２３", u"abc123", true},             // full-width letters and digits of a CJK page
        {u"Delayed 2 days", u"delayed  2", true},       // any white-space run matches any other
        {u"Harbour\r\nQueen", u"harbour queen", true},  // a name wrapped onto the next line
        {u"中远海运集团", u"海运", true},               // a CJK word inside a line without spaces
        {u"中 远 海 运\r\n", u"中远海运", true},        // spaces the recogniser put between characters
        {u"中远\r\n海运", u"远海", true},               // a word broken over two lines
        {u"中远海运", u"远 海", true},                  // spaces typed into the search box
        {u"銀河號 Galaxy", u"號 galaxy", true},         // the space between CJK and Latin stays
        {u"銀河號Galaxy", u"號 galaxy", false},
        {u"  padded  ", u" padded ", true},  // the search text's own ends do not count
        {u"abc", u"abd", false},
        {u"ab c", u"abc", false},           // Latin words keep their spaces
        {u"İstanbul", u"istanbul", false},  // dotted and dotless I stay apart
        {u"×", u"÷", false},                // 00D7 is no capital
        {u"中远海运", u"中远海运集团", false},
        {u"anything", u"", false},  // an empty search finds nothing
        {u"anything", u" \r\n\t", false},
        {u"", u"a", false},
        {u"日本語のテキスト", u"テキスト", true},
        {u"𠀀𠀁 x", u"𠀀𠀁", true},  // ideographs beyond the basic plane
    };
    for (const Row& r : rows) {
        const std::u16string text(r.text), needle(r.needle);
        EXPECT_EQ(ResultContains(text, needle), r.found)
            << "row with text of " << text.size() << " units, needle of " << needle.size();
    }
}

TEST(ResultSearch, FoldsToOneComparableForm) {
    EXPECT_EQ(FoldForSearch(u"  Harbour\r\n  QUEEN \r\n"), u"harbour queen");
    EXPECT_EQ(FoldForSearch(u"中 远\r\n海运 Ｌine"), u"中远海运 line");
    EXPECT_EQ(FoldForSearch(u"\r\n"), u"");
}

TEST(ResultSearch, WalksTheStoredResultsInPathOrderSkippingEmptyTexts) {
    const std::map<std::u16string, std::u16string> results{
        {u"/pages/c.png", u"Cargo list\r\n"},
        {u"/pages/a.png", u"cargo manifest\r\n"},
        {u"/pages/b.png", u"货物清单 CARGO\r\n"},
        {u"/pages/d.png", u"Crew\r\n"},
        {u"/pages/e.png", u""},
    };
    EXPECT_EQ(MatchingPaths(results, u"cargo"),
              (std::vector<std::u16string>{u"/pages/a.png", u"/pages/b.png", u"/pages/c.png"}));
    EXPECT_EQ(MatchingPaths(results, u"清单"), (std::vector<std::u16string>{u"/pages/b.png"}));
    EXPECT_TRUE(MatchingPaths(results, u"nowhere").empty());
    EXPECT_TRUE(MatchingPaths(results, u"").empty());
    EXPECT_TRUE(MatchingPaths({}, u"cargo").empty());
}

}  // namespace
}  // namespace velloc
