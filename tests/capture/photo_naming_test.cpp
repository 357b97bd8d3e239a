/*
 * Tests how the path of the next photograph is chosen from the take-photos settings: a prefix
 * followed by either a date suffix or an advancing number, in a folder that is resolved against a
 * documents folder and created. It also covers names already taken by a file, by a photograph
 * still being processed, or by a folder. Hooks stand in for the clock, the configuration save and
 * the replace question, and the fixture records every question asked and every confirmation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "atomic_file.h"
#include "capture_settings.h"
#include "capture_temp_dir.h"
#include "code_page.h"
#include "config_file.h"
#include "photo_naming.h"
#include "program_files.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// Converts calendar values to std::tm's years since 1900 and zero-based month; all other fields
// stay zero.
std::tm Time(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class PhotoNamingTest : public velloc::test::CaptureTempDir {
  protected:
    // The base SetUp must run first so that Path already points into a fresh folder when the
    // settings are built.
    void SetUp() override {
        CaptureTempDir::SetUp();
        configPath_ = FromUtf8(Path("config.cfg"));
        Set(u"savePath", FromUtf8(Path("photos")));
        hooks_.documentsFolder = FromUtf8(Path("docs/"));
        // Saving writes config_ to configPath_, so SavedInitialValue can read back what reached
        // the disk.
        hooks_.saveConfig = [this] { return config_.Save(configPath_); };
        hooks_.now = [] { return Time(2013, 5, 7, 14, 3, 9); };
        // Records the file name asked about and replies with answer_, which each test sets.
        hooks_.askReplace = [this](const std::u16string& name) {
            asked_.push_back(ToUtf8(name));
            return answer_;
        };
        hooks_.confirmReplace = [this] { ++confirmed_; };
    }
    void Set(const char16_t* key, const std::u16string& value) {
        config_.SetString(key, value, cfg::kTakePhotosSet);
    }
    void SetInt(const char16_t* key, int value) { config_.SetInt(key, value, cfg::kTakePhotosSet); }
    // Switches to numbered naming (nomenclature 1) with the given first number, step and
    // extension.
    void Numbered(const char16_t* prefix, int initial, int increment, const char16_t* format) {
        Set(u"fileName", prefix);
        SetInt(u"nomenclature", 1);
        SetInt(u"initialValue", initial);
        SetInt(u"increment", increment);
        Set(u"pictureFormat", format);
    }
    // initialValue as the configuration file on disk holds it.
    int SavedInitialValue() const {
        // Loads a separate ConfigFile so the value reflects the file on disk, not config_ in
        // memory.
        ConfigFile onDisk;
        EXPECT_TRUE(onDisk.Load(configPath_));
        int v = -1;
        onDisk.GetInt(u"initialValue", v, cfg::kTakePhotosSet);
        return v;
    }
    // Writes a one-byte file into the photos folder so that its name counts as taken.
    void Touch(const std::string& name) { ASSERT_TRUE(WriteFileAtomically(Path("photos/" + name), "x")); }
    std::string Name(const PhotoName& n) const { return fs::path(ToUtf8(n.path)).filename().string(); }

    ConfigFile config_;
    std::u16string configPath_;
    NamingHooks hooks_;
    bool answer_ = true;
    std::vector<std::string> asked_;
    int confirmed_ = 0;
};

}  // namespace

TEST_F(PhotoNamingTest, NumberedNameAdvancesAndSavesTheNumberBeforeThePhotographExists) {
    Numbered(u"card", 7, 5, u"jpg");
    int onDiskWhenSaved = -1;
    // The save hook checks, at the moment of saving, that the stored number has already moved from
    // 7 to 12 while card_7.jpg does not yet exist.
    hooks_.saveConfig = [&] {
        const bool ok = config_.Save(configPath_);
        onDiskWhenSaved = SavedInitialValue();
        EXPECT_FALSE(fs::exists(Path("photos/card_7.jpg")));
        return ok;
    };
    const PhotoName first = NextPhotoPath(config_, hooks_);
    EXPECT_FALSE(first.cancelled);
    EXPECT_EQ(ToUtf8(first.path), Path("photos") + "/card_7.jpg");
    EXPECT_EQ(onDiskWhenSaved, 12);
    EXPECT_TRUE(fs::is_directory(Path("photos")));
    // The second call uses 12 and saves 12 + 5 = 17.
    EXPECT_EQ(Name(NextPhotoPath(config_, hooks_)), "card_12.jpg");
    EXPECT_EQ(SavedInitialValue(), 17);
}

TEST_F(PhotoNamingTest, DateNameAndPrefixRule) {
    struct Row {
        const char16_t* prefix;
        const char16_t* format;
        std::string expected;
    };
    const Row rows[] = {
        {u"", u"png", "_2013_05_07_14_03_09.png"},  // an empty prefix still leaves the "_"
        {u"page", u"jpg", "page_2013_05_07_14_03_09.jpg"},
        {u"Scan 1", u"tif", "Scan 1_2013_05_07_14_03_09.tif"},
    };
    for (const Row& r : rows) {
        Set(u"fileName", r.prefix);
        Set(u"pictureFormat", r.format);
        SetInt(u"nomenclature", 0);
        EXPECT_EQ(Name(NextPhotoPath(config_, hooks_)), r.expected);
    }
    EXPECT_FALSE(fs::exists(ToUtf8(configPath_))) << "date naming saves nothing";
    EXPECT_EQ(ToUtf8(DateSuffix(Time(1999, 12, 31, 0, 0, 5))), "1999_12_31_00_00_05");
}

TEST_F(PhotoNamingTest, TakenNameAsksAndNoCancelsButTheNumberIsUsedUp) {
    Numbered(u"card", 7, 5, u"jpg");
    fs::create_directories(Path("photos"));
    Touch("card_7.jpg");
    answer_ = false;
    const PhotoName refused = NextPhotoPath(config_, hooks_);
    EXPECT_TRUE(refused.cancelled);
    EXPECT_EQ(asked_, std::vector<std::string>{"card_7.jpg"});
    EXPECT_EQ(confirmed_, 0);
    // Refusing still saved 12, so the next call names card_12.jpg instead of offering card_7.jpg
    // again.
    EXPECT_EQ(SavedInitialValue(), 12);

    // Yes: the information follows and the photograph will replace the file.
    Touch("card_12.jpg");
    answer_ = true;
    const PhotoName replacing = NextPhotoPath(config_, hooks_);
    EXPECT_FALSE(replacing.cancelled);
    EXPECT_TRUE(replacing.replaces);
    EXPECT_EQ(Name(replacing), "card_12.jpg");
    EXPECT_EQ(confirmed_, 1);
}

TEST_F(PhotoNamingTest, TwoDatePhotographsInOneSecondAskTheSecondTime) {
    Set(u"fileName", u"p");
    Set(u"pictureFormat", u"jpg");
    const PhotoName first = NextPhotoPath(config_, hooks_);
    EXPECT_TRUE(asked_.empty());
    // Not on disk yet, but still being processed: the name is taken all the same.
    hooks_.pending = [&](const std::u16string& p) { return p == first.path; };
    answer_ = false;
    // With answer_ false the second name is cancelled, which shows it was treated as taken
    // although nothing is on disk.
    EXPECT_TRUE(NextPhotoPath(config_, hooks_).cancelled);
    EXPECT_EQ(asked_, std::vector<std::string>{"p_2013_05_07_14_03_09.jpg"});
}

TEST_F(PhotoNamingTest, UnattendedTakenNameGetsTheFirstFreeName) {
    hooks_.rule = CollisionRule::kFreeName;
    Set(u"fileName", u"p");
    Set(u"pictureFormat", u"jpg");
    fs::create_directories(Path("photos"));
    Touch("p_2013_05_07_14_03_09.jpg");
    Touch("p_2013_05_07_14_03_09_2.jpg");
    std::u16string pendingPath = FromUtf8(Path("photos/p_2013_05_07_14_03_09_3.jpg"));
    hooks_.pending = [&](const std::u16string& p) { return p == pendingPath; };

    // The plain name and _2 exist and _3 is pending, so the first free suffix is _4.
    const PhotoName named = NextPhotoPath(config_, hooks_);
    EXPECT_FALSE(named.cancelled);
    EXPECT_TRUE(named.freeName);
    EXPECT_FALSE(named.replaces);
    EXPECT_EQ(Name(named), "p_2013_05_07_14_03_09_4.jpg");
    EXPECT_TRUE(asked_.empty()) << "nobody is asked";
}

TEST_F(PhotoNamingTest, NameTakenByAFolderGetsAFreeNameWithoutAQuestion) {
    Numbered(u"card", 3, 1, u"png");
    fs::create_directories(Path("photos/card_3.png"));
    const PhotoName named = NextPhotoPath(config_, hooks_);
    // A folder holding the name is not offered for replacement; FreeName puts _2 before the
    // extension.
    EXPECT_EQ(Name(named), "card_3_2.png");
    EXPECT_TRUE(asked_.empty());
}

TEST(FreeName, SuffixGoesBeforeTheExtensionOfTheFileName) {
    auto none = [](const std::u16string&) { return false; };
    EXPECT_EQ(FreeName(u"/a/b.c/name.jpg", none), u"/a/b.c/name_2.jpg");
    EXPECT_EQ(FreeName(u"/a/b.c/name", none), u"/a/b.c/name_2") << "a dot in a folder is no extension";
    // Suffixes count up from _2 past taken names: _2, _3 and _4 are taken, so _5 is returned and
    // _6 is never reached.
    const std::set<std::u16string> taken = {u"/x/n_2.png", u"/x/n_3.png", u"/x/n_4.png", u"/x/n_6.png"};
    EXPECT_EQ(FreeName(u"/x/n.png", [&](const std::u16string& p) { return taken.count(p) > 0; }),
              u"/x/n_5.png");
}

TEST_F(PhotoNamingTest, SavePathWithoutSeparatorLivesInTheDocumentsFolder) {
    struct Row {
        std::u16string savePath;
        std::string folder;
    };
    // A bare name is joined onto the documents folder, which ends with a slash; a path containing
    // a separator is used as given, and a trailing slash is dropped.
    const Row rows[] = {
        {u"Scans", Path("docs/Scans")},
        {FromUtf8(Path("deep/er/2013")), Path("deep/er/2013")},
        {FromUtf8(Path("slash")) + u"/", Path("slash")},
    };
    Set(u"fileName", u"f");
    Set(u"pictureFormat", u"bmp");
    for (const Row& r : rows) {
        Set(u"savePath", r.savePath);
        const PhotoName named = NextPhotoPath(config_, hooks_);
        EXPECT_EQ(fs::path(ToUtf8(named.path)).parent_path().string(), r.folder);
        EXPECT_TRUE(fs::is_directory(r.folder)) << r.folder;
    }
    // Without a documents folder a bare name is unchanged, and the root path keeps its only slash
    // instead of becoming empty.
    EXPECT_EQ(ResolvePhotoFolder(u"Scans", u""), u"Scans") << "no documents folder: unchanged";
    EXPECT_EQ(ResolvePhotoFolder(u"/", u"/home/u/Documents/"), u"/");
}
