/*
 * Exercises ConfigFile, the store for sectioned "key = value;" settings kept in UTF-16LE files
 * with a byte-order mark. A fixture gives each test its own temporary folder and helpers that
 * write raw UTF-16LE bytes through WriteFileAtomically and read files back whole. The tests load a
 * text, save it and compare what Save writes, which pins down how the parser normalises, drops or
 * flags lines. Further tests cover typed getters and setters, a failing save, the shipped default
 * configuration, foreign files that get a .bak copy, and the wording of loss reasons.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "atomic_file.h"
#include "code_page.h"
#include "config_file.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// File bytes of a UTF-16LE text (no byte-order mark added).
std::string Utf16Bytes(std::u16string_view text) {
    // Writes each code unit low byte first, so U+FEFF becomes the bytes 0xFF then 0xFE; surrogate
    // pairs are written as their two units unchanged.
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

class ConfigFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep concurrent runs and separate tests out of each
        // other's files; create_directories makes every missing level.
        dir_ = fs::temp_directory_path() / ("velloc-config-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // ConfigFile takes UTF-16 paths, so the filesystem path is converted from UTF-8.
    std::u16string Path(const char* name) const { return FromUtf8((dir_ / name).string()); }
    // With bom set, U+FEFF is put in front so the file starts as Load expects; bom false writes
    // the units with nothing in front.
    std::u16string Write(const char* name, std::u16string_view text, bool bom = true) {
        const std::u16string full =
            (bom ? std::u16string(1, u'\xFEFF') : std::u16string()) + std::u16string(text);
        EXPECT_TRUE(WriteFileAtomically(ToUtf8(Path(name)), Utf16Bytes(full)));
        return Path(name);
    }
    std::string Read(const std::u16string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(ToUtf8(path), bytes));
        return bytes;
    }
    // Loads text, saves it, and returns the saved text (without its byte-order mark).
    std::u16string RoundTrip(std::u16string_view text, ConfigFile& config, bool bom = true) {
        EXPECT_TRUE(config.Load(Write("in.cfg", text, bom)));
        EXPECT_TRUE(config.Save(Path("out.cfg")));
        const std::string bytes = Read(Path("out.cfg"));
        std::u16string out;
        // Rebuilds code units from little-endian byte pairs; the i + 1 bound drops an odd trailing
        // byte instead of reading past the end.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
        EXPECT_EQ(out.substr(0, 1), u"\xFEFF");
        return out.substr(1);
    }

    fs::path dir_;
};

TEST_F(ConfigFileTest, NormalisedFileRoundTripsByteForByte) {
    // Already in the form Save writes: header, "key = value;" lines, and one empty line closing
    // the section.
    const std::u16string text = u"[NORMAL]\r\nlanguage = en;\r\n\r\n";
    ConfigFile config;
    EXPECT_EQ(RoundTrip(text, config), text);
    EXPECT_EQ(config.GetString(u"language", u"NORMAL"), u"en");
    // Compares raw bytes, byte-order mark included, so even the encoding of the output must match
    // the input.
    EXPECT_EQ(Read(Path("out.cfg")), Read(Path("in.cfg")));
}

// Each row: file text -> text written back by Save.
struct RewriteCase {
    const char* name;
    std::u16string in;
    std::u16string out;
};

// Combines the fixture with a parameter so each row gets its own temporary folder and helpers.
class ConfigRewrite : public ConfigFileTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(ConfigRewrite, SavesTheNormalisedForm) {
    ConfigFile config;
    EXPECT_EQ(RoundTrip(GetParam().in, config), GetParam().out);
}

// Rows show the normalisation: blanks round "=" and at the value's ends are trimmed and one blank
// is put on each side of "="; inner blanks stay; a comment is kept from its ";". In the last row
// sections come out in code-unit order: 'B' (0x42) before 'a' (0x61) before 'b' (0x62) before 'é'
// (0xE9).
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRewrite,
    ::testing::Values(
        RewriteCase{"BareKeyGetsBlanksAndSemicolon", u"[S]\r\nk=v\r\n", u"[S]\r\nk = v;\r\n\r\n"},
        RewriteCase{"InnerBlanksAndCommentKept", u"[S]\r\n  key  =  a  b   ; note  here\r\n",
                    u"[S]\r\nkey = a  b; note  here\r\n\r\n"},
        RewriteCase{"SecondBlockOfSectionDropped", u"[S]\r\na = 1\r\n[T]\r\nx = 0\r\n[S]\r\nb = 2\r\n",
                    u"[S]\r\na = 1;\r\n\r\n[T]\r\nx = 0;\r\n\r\n"},
        RewriteCase{"RepeatedKeyFirstWins", u"[S]\r\na = 1\r\na = 2\r\n", u"[S]\r\na = 1;\r\n\r\n"},
        RewriteCase{"LinesBeforeHeaderAndEmptyHeaderIgnored",
                    u"x = 1\r\n[S]\r\nnoequals\r\n[]\r\na = 1\r\n[ T ] ; c\r\nb = 2\r\n",
                    u"[S]\r\na = 1;\r\n\r\n[T]\r\nb = 2;\r\n\r\n"},
        RewriteCase{"LastLineWithoutLineEndIgnored", u"[S]\r\na = 1\r\nb = 2", u"[S]\r\na = 1;\r\n\r\n"},
        RewriteCase{"BareLineFeedsEndLines", u"[S]\na = 1\n", u"[S]\r\na = 1;\r\n\r\n"},
        RewriteCase{"BareCarriageReturnsLoseFirstCharacter", u"[S]\rxa = 1\rxb = 2\r",
                    u"[S]\r\na = 1;\r\nb = 2;\r\n\r\n"},
        RewriteCase{"EmptyKeyAccepted", u"[S]\r\n = v\r\n", u"[S]\r\n = v;\r\n\r\n"},
        RewriteCase{"SectionsInCodeUnitOrder", u"[b]\r\n[B]\r\n[a]\r\n[\u00e9]\r\n",
                    u"[B]\r\n\r\n[a]\r\n\r\n[b]\r\n\r\n[\u00e9]\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a mark the first character is taken as the mark and lost, so "[S]" reads as "S]", which
// is no header; the S block then lies before any section and is dropped, and only T is saved.
TEST_F(ConfigFileTest, MissingByteOrderMarkLosesTheFirstCharacter) {
    ConfigFile config;
    EXPECT_EQ(RoundTrip(u"[S]\r\na = 1\r\n[T]\r\nb = 2\r\n", config, /*bom=*/false),
              u"[T]\r\nb = 2;\r\n\r\n");
}

// Both an empty file and one holding only the mark load as a store with no sections.
TEST_F(ConfigFileTest, EmptyFilesLoadAsEmptyStoreAndMissingFileFails) {
    ConfigFile config;
    EXPECT_TRUE(config.Load(Write("empty.cfg", u"", false)));
    EXPECT_TRUE(config.Load(Write("bom.cfg", u"")));
    EXPECT_TRUE(config.sections().empty());
    EXPECT_FALSE(config.Load(Path("absent.cfg")));
    EXPECT_FALSE(config.Load(FromUtf8(dir_.string())));  // a folder
    // The path must be converted for the file system, and an unpaired surrogate cannot be, so Load
    // fails before opening anything.
    EXPECT_FALSE(config.Load(u"bad\xD800name"));         // not expressible in the ANSI code page
}

// SetString on an existing key replaces only the value and keeps its comment.
TEST_F(ConfigFileTest, SetStringCreatesKeysWithoutCommentAndKeepsExistingComments) {
    ConfigFile config;
    config.Load(Write("in.cfg", u"[S]\r\nold = 1 ;keep\r\n"));
    config.SetString(u"old", u"2", u"S");
    // The value is written as given, so on the next read everything from ";" is the comment: value
    // "x", comment ";y".
    config.SetString(u"new", u"x;y", u"S");  // a ";" in a set value becomes a comment once read again
    config.SetInt(u"n", -5, u"NEW_SECTION");
    // The largest unsigned value is written as the signed text "-1", and GetUInt below turns it
    // back into 4294967295.
    config.SetUInt(u"u", 4294967295u, u"NEW_SECTION");
    ASSERT_TRUE(config.Save(Path("out.cfg")));

    ConfigFile reread;
    ASSERT_TRUE(reread.Load(Path("out.cfg")));
    ConfigEntry entry;
    ASSERT_TRUE(reread.GetEntry(u"old", entry, u"S"));
    EXPECT_EQ(entry.value(), u"2");
    EXPECT_EQ(entry.comment(), u";keep");
    ASSERT_TRUE(reread.GetEntry(u"new", entry, u"S"));
    EXPECT_EQ(entry.value(), u"x");
    EXPECT_EQ(entry.comment(), u";y");
    EXPECT_EQ(reread.GetString(u"n", u"NEW_SECTION"), u"-5");
    EXPECT_EQ(reread.GetString(u"u", u"NEW_SECTION"), u"-1");
    unsigned u = 0;
    EXPECT_EQ(reread.GetUInt(u"u", u, u"NEW_SECTION"), 4294967295u);
    EXPECT_EQ(u, 4294967295u);

    std::string saved = Read(Path("out.cfg"));
    // Keys that did not come from a file carry no comment, so their line has no ";".
    EXPECT_NE(saved.find(Utf16Bytes(u"n = -5\r\n")), std::string::npos);  // created by the program: no ";"
}

// Getters never add sections or keys: after the misses below, S still holds exactly the three keys
// of the file.
TEST_F(ConfigFileTest, GetsDoNotCreateAndConvertIntegers) {
    ConfigFile config;
    config.Load(Write("in.cfg", u"[S]\r\nd = 12abc\r\nneg =   -42\r\nlist = ,4, 5,,6,\r\n"));
    int v = 99;
    // A missing key gives 0 and also writes 0 into the output argument, replacing its 99.
    EXPECT_EQ(config.GetInt(u"absent", v, u"S"), 0);
    EXPECT_EQ(v, 0);
    // Only the leading digits count: "12abc" gives 12, and the blanks before "-42" are trimmed
    // when the file is read.
    EXPECT_EQ(config.GetInt(u"d", v, u"S"), 12);
    EXPECT_EQ(config.GetInt(u"neg", v, u"S"), -42);
    EXPECT_EQ(config.GetString(u"x", u"NOPE"), u"");
    ConfigEntry entry(u"untouched", u";");
    // A miss leaves the caller's entry untouched.
    EXPECT_FALSE(config.GetEntry(u"absent", entry, u"S"));
    EXPECT_EQ(entry.value(), u"untouched");
    EXPECT_EQ(config.sections().size(), 1u);
    EXPECT_EQ(config.sections().at(u"S")->size(), 3u);

    // ",4, 5,,6," splits into "4", " 5" and "6": empty fields are dropped, blanks are kept.
    ASSERT_TRUE(config.GetEntry(u"list", entry, u"S"));
    ASSERT_EQ(entry.fields().size(), 3u);
    EXPECT_EQ(entry.Field(1), u" 5");  // a blank after a comma stays
    EXPECT_EQ(entry.FieldInt(1), 5);
    // Indexes past either end give an empty field rather than failing.
    EXPECT_EQ(entry.Field(3), u"");
    EXPECT_EQ(entry.Field(-1), u"");
    EXPECT_FALSE(config.AddSection(u"S"));
    EXPECT_TRUE(config.AddSection(u"s"));  // names are case-sensitive
}

// Save replaces the file in one step, so a failed save leaves the old file and no temporary file
// behind.
TEST_F(ConfigFileTest, FailedSaveKeepsThePreviousFile) {
    ConfigFile config;
    config.SetString(u"k", u"v", u"S");
    ASSERT_TRUE(config.Save(Path("keep.cfg")));
    const std::string before = Read(Path("keep.cfg"));
    // A target that is a folder cannot be replaced; nothing else in the folder changes either.
    fs::create_directory(dir_ / "target.cfg");
    EXPECT_FALSE(config.Save(Path("target.cfg")));
    // A missing parent folder is not created; the save just fails.
    EXPECT_FALSE(config.Save(Path("no/such/folder.cfg")));
    EXPECT_EQ(Read(Path("keep.cfg")), before);
    size_t files = 0;
    // Only regular files count, so the target.cfg folder made above is not counted and only
    // keep.cfg should remain.
    for (const auto& e : fs::directory_iterator(dir_))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// Reads the configuration in the program folder given by VELLOC_PROGRAM_DIR, so it breaks if a key
// is renamed or a page list loses a field.
TEST(DefaultConfiguration, ShipsEveryKeyAndPageListsOfFiveLanguages) {
    ConfigFile config;
    ASSERT_TRUE(config.Load(FromUtf8(VELLOC_PROGRAM_DIR "config/config.cfg")));
    EXPECT_EQ(config.GetString(u"language", u"NORMAL"), u"en");
    int thumbs = 0;
    EXPECT_EQ(config.GetInt(u"thumbnailNum", thumbs, u"TAKE_PHOTOS_SET"), 3);
    ConfigEntry en;
    ASSERT_TRUE(config.GetEntry(u"enPage", en, u"TAKE_PHOTOS_SET"));
    // enPage lists twelve page names; positions 0 ("All") and 11 ("Preinstall") have no size,
    // positions 1 to 10 each name a PAGE_SIZE entry.
    ASSERT_EQ(en.fields().size(), 12u);
    EXPECT_EQ(en.Field(11), u"Preinstall");
    for (const char16_t* lang : {u"en", u"ch", u"cht", u"pg", u"jp"}) {
        ConfigEntry page, dir;
        ASSERT_TRUE(config.GetEntry(std::u16string(lang) + u"Page", page, u"TAKE_PHOTOS_SET"))
            << ToUtf8(lang);
        EXPECT_EQ(page.fields().size(), en.fields().size()) << ToUtf8(lang);
        ASSERT_TRUE(config.GetEntry(std::u16string(lang) + u"ImgDir", dir, u"TAKE_PHOTOS_SET"));
        EXPECT_EQ(dir.fields().size(), 4u) << ToUtf8(lang);
    }
    // Every page size but "All" and "Preinstall" has a height and a width.
    for (int i = 1; i < 11; ++i) {
        ConfigEntry size;
        ASSERT_TRUE(config.GetEntry(en.Field(i), size, u"PAGE_SIZE")) << ToUtf8(en.Field(i));
        EXPECT_GT(size.FieldInt(0), 0);
        EXPECT_GT(size.FieldInt(1), 0);
    }
    for (const char16_t* key : {u"DataPath", u"ConfigPath"})
        EXPECT_FALSE(config.GetString(key, u"OCR_INDENTIFY").empty());
}

// Files as editors and other systems leave them. Those read whole save without loss; the others are
// flagged, and saving over them keeps the original as .bak, once.
TEST_F(ConfigFileTest, ForeignFilesAreReadOrKeptAsBackup) {
    // Each row names a file in the test data folder; whole tells whether that file loads without
    // anything being lost.
    struct Row {
        const char* file;
        bool whole;  // every setting of the well-formed twin is read, and nothing is lost on saving
    };
    const Row rows[] = {
        {"good.cfg", true},     {"utf8.cfg", true},    {"lf_only.cfg", true},
        {"cr_only.cfg", false}, {"no_bom.cfg", false}, {"nocrlf_end.cfg", false},
    };
    const std::string data = std::string(VELLOC_TEST_DATA_DIR) + "config/";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        const fs::path target = dir_ / r.file, backup = dir_ / (std::string(r.file) + ".bak");
        // Works on a copy so the saves below never change the test data.
        fs::copy_file(data + r.file, target, fs::copy_options::overwrite_existing);
        const std::string original = Read(FromUtf8(target.string()));
        ConfigFile config;
        ASSERT_TRUE(config.Load(FromUtf8(target.string())));
        // The flag must match the row; on a mismatch the reason is printed to help.
        EXPECT_EQ(config.LoadedTextWouldBeLost(), !r.whole) << config.LossReason();
        if (r.whole) {
            EXPECT_EQ(config.GetString(u"language", u"NORMAL"), u"en");
            EXPECT_EQ(config.GetString(u"k1", u"OTHER"), u"v1");
        }
        config.SetString(u"added", u"1", u"NORMAL");
        ASSERT_TRUE(config.Save(FromUtf8(target.string())));
        // A .bak appears only for files that would lose text, and it holds the original bytes.
        EXPECT_EQ(fs::exists(backup), !r.whole);
        if (!r.whole) {
            EXPECT_EQ(Read(FromUtf8(backup.string())), original);
            // The second save must not overwrite the .bak, so it still holds the original and not
            // the first rewrite.
            config.SetString(u"added", u"2", u"NORMAL");  // a second save keeps the first backup
            ASSERT_TRUE(config.Save(FromUtf8(target.string())));
            EXPECT_EQ(Read(FromUtf8(backup.string())), original);
        }
        ConfigFile reread;
        ASSERT_TRUE(reread.Load(FromUtf8(target.string())));
        // Whatever was loaded, the saved file is clean when read again.
        EXPECT_FALSE(reread.LoadedTextWouldBeLost()) << reread.LossReason();
        EXPECT_EQ(reread.GetString(u"added", u"NORMAL"), r.whole ? u"1" : u"2");
        if (r.whole) {
            EXPECT_EQ(reread.GetString(u"last", u"OTHER"), u"tail");  // even without a final line end
        }
    }
}

// Each row is a text and the reason Parse gives for it; reasons name the first offending line,
// counting from 1.
TEST_F(ConfigFileTest, LossesAreNamedAndCleanTextIsNot) {
    struct Row {
        std::u16string_view text;
        const char* reason;  // null: nothing lost
    };
    const Row rows[] = {
        {u"[S]\r\na = 1 ;c\r\n\r\n[T]\r\n", nullptr},
        {u"[S]\r\nnoequals\r\n", "line 2 is not a key or section"},
        {u"x = 1\r\n[S]\r\n", "line 1 is a key outside any section"},
        {u"[S]\r\n; note\r\n", "line 2 is a comment line"},
        {u"[S]\r\na = 1\r\na = 2\r\n", "line 3 repeats a key"},
        {u"[S]\r\n[S]\r\n", "line 2 repeats a section"},
        {u"[S]\r\na = 1", "line 2 has no line end"},
        {u"[S]\rxa = 1\r\n", "line 1 ends in a carriage return without a line feed"},
    };
    for (const Row& r : rows) {
        ConfigFile config;
        // Parse takes text with no byte-order mark, so the first character is kept, as the clean
        // first row shows.
        config.Parse(r.text);
        EXPECT_EQ(config.LoadedTextWouldBeLost(), r.reason != nullptr) << config.LossReason();
        // A clean text must give an empty reason, not just a false flag.
        EXPECT_EQ(config.LossReason(), r.reason ? r.reason : "");
    }
}

// Line breaks in a value or a section name would start new lines in the file, so Save turns each
// CR and each LF into one blank.
TEST_F(ConfigFileTest, LineBreaksInSettingsBecomeBlanks) {
    ConfigFile config;
    config.SetString(u"prefix", u"scan\r\n[NORMAL]\r\nlanguage = xx", u"OUT\nPUT");
    ASSERT_TRUE(config.Save(Path("out.cfg")));
    ConfigFile reread;
    ASSERT_TRUE(reread.Load(Path("out.cfg")));
    EXPECT_FALSE(reread.LoadedTextWouldBeLost());
    // The "[NORMAL]" inside the value does not become a section; one section remains.
    ASSERT_EQ(reread.sections().size(), 1u);
    // "\r\n" became two blanks and "\n" in the section name became one.
    EXPECT_EQ(reread.GetString(u"prefix", u"OUT PUT"), u"scan  [NORMAL]  language = xx");
}

}  // namespace
