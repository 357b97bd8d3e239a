// The document's lists around a search of the recognised texts: the file list kept aside while a search
// shows some files, and the recognised texts that were never written to a file.
#include <gtest/gtest.h>

#include "image_file_list.h"
#include "result_texts.h"

namespace velloc {
namespace {

std::vector<std::u16string> Paths(const ImageFileList& list) {
    std::vector<std::u16string> paths;
    for (const ImageFileEntry& e : list.Entries())
        paths.push_back(e.path);
    return paths;
}

using P = std::vector<std::u16string>;

TEST(ImageFileListSearch, KeepsTheFullListInStepWhileASearchIsOn) {
    ImageFileList list;
    for (const char16_t* p : {u"/s/a.png", u"/s/b.png", u"/s/c.png", u"/s/b.png"})
        ASSERT_TRUE(list.Append(p));
    EXPECT_FALSE(list.ShowAll());  // no search on: nothing changes
    EXPECT_EQ(list.Size(), 4u);

    list.ShowOnly({u"/s/c.png", u"/s/b.png", u"/elsewhere/x.png", u"nofolder"});
    EXPECT_TRUE(list.Searching());
    EXPECT_EQ(Paths(list), (P{u"/s/c.png", u"/s/b.png", u"/elsewhere/x.png"}));
    EXPECT_EQ(list.At(2).name, u"x.png");
    // A second search starts from the full list, not from the first search's result.
    list.ShowOnly({u"/s/a.png"});
    EXPECT_EQ(Paths(list), (P{u"/s/a.png"}));
    list.ShowOnly({u"/s/b.png", u"/s/a.png"});
    // A file opened meanwhile joins both lists; a removed one leaves both (every entry of its path).
    ASSERT_TRUE(list.Append(u"/s/new.png"));
    ASSERT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(Paths(list), (P{u"/s/a.png", u"/s/new.png"}));
    EXPECT_TRUE(list.ShowAll());
    EXPECT_FALSE(list.Searching());
    EXPECT_EQ(Paths(list), (P{u"/s/a.png", u"/s/c.png", u"/s/new.png"}));
    EXPECT_FALSE(list.ShowAll());

    // A search of nothing lists nothing; clearing ends the search and drops the kept list.
    list.ShowOnly({});
    EXPECT_TRUE(list.Empty());
    list.Clear();
    EXPECT_FALSE(list.Searching());
    EXPECT_FALSE(list.ShowAll());
    EXPECT_TRUE(list.Empty());
}

TEST(ResultTexts, KnowsWhichTextsWereNeverWrittenToAFile) {
    ResultTexts texts;
    texts.Keep(u"/b.png", u"page b");
    texts.Keep(u"/a.png", u"page a");
    EXPECT_EQ(texts.Unsaved(), (P{u"/a.png", u"/b.png"}));
    texts.MarkSaved(u"/a.png", u"page a");
    EXPECT_EQ(texts.Unsaved(), (P{u"/b.png"}));
    // Keeping the same text again (an image opened after another) changes nothing; an edit does.
    texts.Keep(u"/a.png", u"page a");
    EXPECT_EQ(texts.Unsaved(), (P{u"/b.png"}));
    texts.Keep(u"/a.png", u"page a, edited");
    EXPECT_EQ(texts.Unsaved(), (P{u"/a.png", u"/b.png"}));
    // A text saved from the view before it was kept counts once it is kept.
    texts.MarkSaved(u"/b.png", u"page b, edited");
    texts.Keep(u"/b.png", u"page b, edited");
    EXPECT_EQ(texts.Unsaved(), (P{u"/a.png"}));
    // Forgotten texts are neither stored nor saved: a new recognition of the path is unsaved again.
    texts.Forget(u"/b.png");
    texts.Keep(u"/b.png", u"page b, edited");
    EXPECT_EQ(texts.Unsaved(), (P{u"/a.png", u"/b.png"}));
    texts.Keep(u"/a.png", u"");
    texts.Keep(u"/b.png", u"");
    EXPECT_TRUE(texts.Unsaved().empty());
    EXPECT_EQ(texts.Size(), 0u);
}

}  // namespace
}  // namespace velloc
