/*
 * Tests the file helpers, the text splitting helpers and where the program keeps its files. Each
 * test works in a folder named after itself and the process id under the system temporary folder.
 * The ProgramFiles tests set XDG_CONFIG_HOME and HOME to steer where the configuration is copied
 * and where the documents folder is found.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"
#include "text_fields.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// Removes what an earlier run with the same process id left, so each test starts from an empty
// folder.
fs::path TempDir(const char* name) {
    fs::path dir =
        fs::temp_directory_path() / ("velloc-" + std::string(name) + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(EnsureFolder, CreatesParentsAndAcceptsExistingPaths) {
    const fs::path dir = TempDir("ensure");
    const std::u16string deep = FromUtf8((dir / "a" / "b" / "c").string());
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    std::ofstream(dir / "file.txt") << "x";
    // A path that already exists, even a file, counts as success.
    EXPECT_TRUE(EnsureFolder(FromUtf8((dir / "file.txt").string())));
    // A path with no separator is accepted and nothing is created.
    EXPECT_TRUE(EnsureFolder(u"no-separator-here"));
    EXPECT_FALSE(fs::exists("no-separator-here"));
    // A trailing separator makes the folder but reports false.
    EXPECT_FALSE(EnsureFolder(FromUtf8((dir / "d").string() + "/")));
    EXPECT_TRUE(fs::is_directory(dir / "d"));
    // A parent that is a file cannot hold a folder.
    EXPECT_FALSE(EnsureFolder(FromUtf8((dir / "file.txt" / "sub").string())));
    fs::remove_all(dir);
}

TEST(SplitPath, SplitsAtTheLastBackslashElseSlash) {
    std::u16string folder, name;
    EXPECT_TRUE(SplitPath(u"/home/u/pic.jpg", folder, name));
    EXPECT_EQ(folder, u"/home/u");
    EXPECT_EQ(name, u"pic.jpg");
    // A backslash is searched for first, and a slash only when there is none, so "c/d" stays
    // together as the name.
    EXPECT_TRUE(SplitPath(u"C:\\a/b\\c/d", folder, name));  // the last backslash wins over a later slash
    EXPECT_EQ(folder, u"C:\\a/b");
    EXPECT_EQ(name, u"c/d");
    EXPECT_FALSE(SplitPath(u"bare.txt", folder, name));
    // On failure both outputs are cleared, not left with the values from the call before.
    EXPECT_TRUE(folder.empty() && name.empty());
}

TEST(TextFields, TrimAndSplit) {
    std::u16string s = u"  \tvalue x \t";
    // TrimChars changes its argument in place and also returns it.
    EXPECT_EQ(TrimChars(s, u" \t"), u"value x");
    EXPECT_EQ(s, u"value x");
    std::u16string only = u" \t ";
    EXPECT_EQ(TrimChars(only, u" \t"), u"");
    std::vector<std::u16string> out;
    // Runs of separators give no empty fields, so five separators in front and between yield three
    // fields.
    SplitFields(u",,a,,b\tc\r\n", u",\t\r\n", out);
    EXPECT_EQ(out, (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST(ProgramFiles, ConfigLivesInAWritableProgramFolderElseInTheUserFolder) {
    const fs::path dir = TempDir("programdir");
    fs::create_directories(dir / "prog" / "config");
    std::ofstream(dir / "prog" / "config" / "config.cfg") << "seed";
    const std::u16string prog = FromUtf8((dir / "prog").string() + "/");
    // When the configuration folder in the program folder is writable the file there is used; prog
    // ends in "/", so the relative part is just appended.
    EXPECT_EQ(ResolveConfigPath(prog), prog + u"config/config.cfg");

    // Root would still be able to write the read-only folder, so this branch would prove nothing
    // for it.
    if (geteuid() != 0) {  // root can write anywhere, so a read-only folder means nothing to it
        fs::permissions(dir / "prog" / "config", fs::perms::owner_write, fs::perm_options::remove);
        setenv("XDG_CONFIG_HOME", (dir / "user").c_str(), 1);
        const std::u16string user = ResolveConfigPath(prog);
        // With the program folder read-only, the file is copied into the velloc folder under
        // XDG_CONFIG_HOME and that copy is used.
        EXPECT_EQ(user, FromUtf8((dir / "user" / "velloc" / "config.cfg").string()));
        std::ifstream in(dir / "user" / "velloc" / "config.cfg");
        std::string seeded;
        in >> seeded;
        EXPECT_EQ(seeded, "seed");
        unsetenv("XDG_CONFIG_HOME");
        // Gives write permission back so remove_all below can delete the folder.
        fs::permissions(dir / "prog" / "config", fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(dir);
}

TEST(ProgramFiles, SkinFileAndDocumentsFolder) {
    ConfigFile config;
    config.SetString(u"SkinPath", u"skin", u"SKIN_PATH");
    config.SetString(u"toolBarBack", u"back.bmp", u"SKIN_PATH");
    // The file is the program folder, then the SkinPath value, then the key's value, joined with
    // "/".
    EXPECT_EQ(SkinFile(config, u"/opt/velloc/", u"toolBarBack"), u"/opt/velloc/skin/back.bmp");

    const fs::path dir = TempDir("xdg");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("HOME", "/home/someone", 1);
    // Without user-dirs.dirs under XDG_CONFIG_HOME the folder is Documents in HOME, with a
    // trailing "/".
    EXPECT_EQ(DocumentsFolder(), u"/home/someone/Documents/");
    std::ofstream(dir / "user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    // XDG_DOCUMENTS_DIR is read with $HOME expanded; the comment line before it is skipped.
    EXPECT_EQ(DocumentsFolder(), u"/home/someone/Dokumente/");
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}

}  // namespace

// A file named read-only in the configuration folder is enough to send the configuration to the
// user folder, whatever the folder's permissions, so this holds for root as well.
TEST(ProgramFiles, AnInstalledProgramFolderIsNeverWrittenEvenByRoot) {
    const fs::path dir = TempDir("installed");
    fs::create_directories(dir / "prog" / "config");
    std::ofstream(dir / "prog" / "config" / "config.cfg") << "defaults";
    std::ofstream(dir / "prog" / "config" / "read-only") << "installed";
    const std::u16string prog = FromUtf8((dir / "prog").string() + "/");
    setenv("XDG_CONFIG_HOME", (dir / "user").c_str(), 1);
    EXPECT_EQ(ResolveConfigPath(prog), FromUtf8((dir / "user" / "velloc" / "config.cfg").string()));
    std::ifstream in(dir / "user" / "velloc" / "config.cfg");
    std::string seeded;
    in >> seeded;
    EXPECT_EQ(seeded, "defaults");  // the user's copy starts from the installed defaults
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(dir);
}
