/*
 * Tests how capture settings are read from and written to the configuration: finding a page by
 * name or position, page sizes, the page name that applies for a preset area, the range checks of
 * the capture dialog, storing dialog values, and where the temporary frame goes. Most tests build
 * a configuration in memory; the last reads the shipped default file and checks it against these
 * same rules.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "capture_settings.h"
#include "capture_temp_dir.h"
#include "code_page.h"
#include "config_file.h"
#include "program_files.h"

using namespace velloc;

namespace {

// Section that holds the capture settings and the page lists.
constexpr char16_t kTake[] = u"TAKE_PHOTOS_SET";

// Twelve page names; Letter gets only one size field and B5 none, to test the fallbacks.
void PageLists(ConfigFile& c) {
    c.SetString(u"enPage", u"All,A4,Letter,BusinessCard,a5,B5,x6,x7,x8,x9,x10,Preinstall", kTake);
    c.SetString(u"A4", u"297,210", u"PAGE_SIZE");
    c.SetString(u"Letter", u"279", u"PAGE_SIZE");
    c.SetString(u"All", u"0,0", u"PAGE_SIZE");
}

}  // namespace

TEST(CaptureSettings, PageNamesPositionsAndSizes) {
    ConfigFile c;
    // Without a page list every name is unknown.
    EXPECT_EQ(PagePosition(c, u"A4"), -1) << "no list";
    EXPECT_EQ(PageNameAt(c, 0), u"");
    PageLists(c);
    struct Row {
        std::u16string name;
        int position;
    };
    // Names match without regard to case, so "A5" finds the stored "a5"; an unknown or empty name
    // gives -1.
    const Row rows[] = {{u"A4", 1},          {u"a4", 1},  {u"A5", 4}, {u"bUSINESScARD", 3},
                        {u"Preinstall", 11}, {u"A6", -1}, {u"", -1}};
    for (const Row& r : rows)
        EXPECT_EQ(PagePosition(c, r.name), r.position) << ToUtf8(r.name);
    // The stored spelling is returned, not the spelling used to look it up.
    EXPECT_EQ(PageNameAt(c, 4), u"a5");
    EXPECT_EQ(PageNameAt(c, -1), u"");
    EXPECT_EQ(PageNameAt(c, 12), u"");

    EXPECT_EQ(PageSizeOf(c, u"A4"), (PageSizeMm{297, 210}));
    EXPECT_EQ(PageSizeOf(c, u"Letter"), (PageSizeMm{279, 0})) << "a missing field gives 0";
    EXPECT_EQ(PageSizeOf(c, u"B5"), (PageSizeMm{0, 0})) << "a missing entry gives 0 x 0";
}

TEST(CaptureSettings, PreinstallCountsAsAllWithoutAPresetArea) {
    ConfigFile c;
    PageLists(c);
    c.SetString(u"sizePicture", u"Preinstall", kTake);
    // Preinstall counts as All unless a preset area exists.
    EXPECT_EQ(EffectivePageName(c, false), u"All");
    EXPECT_EQ(EffectivePageName(c, true), u"Preinstall");
    c.SetString(u"sizePicture", u"A4", kTake);
    EXPECT_EQ(EffectivePageName(c, false), u"A4");
}

TEST(CaptureSettings, DialogRangesRefuseTheFirstValueOutside) {
    struct Row {
        int increment, thumbnailNum, interval;
        const char16_t* refused;  // null: accepted
    };
    // Allowed ranges are increment 1 to 65535, thumbnailNum 1 to 6 and interval 3 to 10; they are
    // checked in that order and the first one out of range is named, so {0, 0, 0} names increment.
    const Row rows[] = {
        {1, 1, 3, nullptr},          {65535, 6, 10, nullptr},    {0, 3, 5, u"increment"},
        {65536, 3, 5, u"increment"}, {1, 0, 5, u"thumbnailNum"}, {1, 7, 5, u"thumbnailNum"},
        {1, 3, 2, u"interval"},      {1, 3, 11, u"interval"},    {0, 0, 0, u"increment"},
    };
    for (const Row& r : rows) {
        CaptureDialogValues v;
        v.increment = r.increment;
        v.thumbnailNum = r.thumbnailNum;
        v.interval = r.interval;
        const auto refusal = FirstRangeRefused(v);
        if (!r.refused) {
            EXPECT_FALSE(refusal.has_value()) << r.increment << " " << r.thumbnailNum << " " << r.interval;
        } else {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(std::u16string(refusal->key), r.refused);
        }
    }
}

TEST(CaptureSettings, DialogValuesAreStoredByPosition) {
    ConfigFile c;
    PageLists(c);
    // Fields in order: file name, page position, format, direction, save path, thumbnail count,
    // increment, interval, and whether numbering is used instead of the date; position 2 is
    // Letter.
    CaptureDialogValues v{u"card", 2, u"png", 1, u"/tmp/p", 4, 5, 7, true};
    StoreDialogValues(c, v);
    const CaptureSettings s = CaptureSettings::Read(c);
    EXPECT_EQ(s.fileName, u"card");
    EXPECT_EQ(s.sizePicture, u"Letter");
    EXPECT_EQ(s.pictureFormat, u"png");
    EXPECT_EQ(s.imageDirection, 1);
    EXPECT_EQ(s.savePath, u"/tmp/p");
    EXPECT_EQ(s.thumbnailNum, 4);
    EXPECT_EQ(s.increment, 5);
    EXPECT_EQ(s.interval, 7);
    EXPECT_EQ(s.nomenclature, 1);

    // Nothing selected: an empty page name and direction -1; date naming writes 0.
    StoreDialogValues(c, CaptureDialogValues{u"", -1, u"jpg", -1, u"/tmp/p", 4, 5, 7, false});
    EXPECT_EQ(c.GetString(u"sizePicture", kTake), u"");
    EXPECT_EQ(c.GetString(u"imageDirection", kTake), u"-1");
    EXPECT_EQ(c.GetString(u"nomenclature", kTake), u"0");
}

using TemporaryFrame = velloc::test::CaptureTempDir;

// Without a runtime folder the frame goes to the program folder's tempPath folder, which is
// created; with one, the runtime folder itself is used and created.
TEST_F(TemporaryFrame, RuntimeFolderFirstElseTheProgramsTempPath) {
    ConfigFile c;
    c.SetString(u"tempPath", u"temp", u"NORMAL");
    c.SetString(u"scanTempImg", u"scanTemp.bmp", kTake);
    const std::u16string program = FromUtf8(Path("prog/"));
    const std::u16string runtime = FromUtf8(Path("run/velloc"));

    EXPECT_EQ(ToUtf8(TemporaryFramePath(c, program, u"")), Path("prog/temp/scanTemp.bmp"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("prog/temp")));
    EXPECT_EQ(ToUtf8(TemporaryFramePath(c, program, runtime)), Path("run/velloc/scanTemp.bmp"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("run/velloc")));
}

// The default configuration that a fresh installation gets.
TEST(CaptureSettings, DefaultConfigurationHasAPageSizeForEveryPageButPreinstall) {
    // Reads the configuration in the program folder given by VELLOC_PROGRAM_DIR.
    ConfigFile c;
    ASSERT_TRUE(c.Load(FromUtf8(std::string(VELLOC_PROGRAM_DIR) + "config/config.cfg")));
    const std::vector<std::u16string> names = PageNames(c);
    ASSERT_EQ(names.size(), 12u);
    // The preset page sits at its fixed position in the list, and it is the only page without a
    // PAGE_SIZE entry.
    EXPECT_EQ(names[kPresetPagePosition], kPresetPageName);
    for (const std::u16string& name : names) {
        ConfigEntry entry;
        EXPECT_EQ(c.GetEntry(name, entry, u"PAGE_SIZE"), name != kPresetPageName) << ToUtf8(name);
    }
    for (const char16_t* lang : {u"en", u"ch", u"cht", u"pg", u"jp"}) {
        ConfigEntry page, dir;
        ASSERT_TRUE(c.GetEntry(std::u16string(lang) + u"Page", page, kTake));
        EXPECT_EQ(page.fields().size(), names.size()) << ToUtf8(lang);
        ASSERT_TRUE(c.GetEntry(std::u16string(lang) + u"ImgDir", dir, kTake));
        EXPECT_EQ(dir.fields().size(), 4u) << ToUtf8(lang);
    }
    const CaptureSettings s = CaptureSettings::Read(c);
    // Page position and direction 0 stand for the first choice in each list; the check below
    // proves the stored defaults lie inside the dialog's ranges.
    CaptureDialogValues v{s.fileName,     0,           s.pictureFormat, 0, s.savePath,
                          s.thumbnailNum, s.increment, s.interval};
    EXPECT_FALSE(FirstRangeRefused(v).has_value()) << "the defaults pass the dialog";
}
