/*
 * Runs the program's config subcommand against a copy of the shipped configuration file in a
 * temporary folder and checks get, set and list output, error messages and exit codes, and that
 * failed or refused commands leave the file's bytes unchanged. SetUp makes a fresh copy for each
 * test and TearDown removes the folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../support/cli_runner.h"
#include "atomic_file.h"

using velloc::test::RunCli;
namespace fs = std::filesystem;

namespace {

class CliConfig : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name holds only the process id, so every test in one run reuses the folder;
        // overwrite_existing replaces any copy still there.
        dir_ = fs::temp_directory_path() / ("velloc-cli-config-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        file_ = (dir_ / "config.cfg").string();
        fs::copy_file(VELLOC_PROGRAM_DIR "config/config.cfg", file_, fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
    std::string file_;
};

TEST_F(CliConfig, GetSetAndList) {
    auto r = RunCli({"config", "--file", file_, "get", "language", "NORMAL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The shipped NORMAL section holds language = en, printed with one line break.
    EXPECT_EQ(r.out, "en\n");

    r = RunCli({"config", "--file", file_, "set", "language", "jp", "NORMAL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A new key in a new section with a non-ASCII value checks that set creates the section and
    // that UTF-8 survives.
    r = RunCli({"config", "--file", file_, "set", "fresh", "中文", "NEW_SECTION"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(RunCli({"config", "--file", file_, "get", "language", "NORMAL"}).out, "jp\n");
    EXPECT_EQ(RunCli({"config", "--file", file_, "get", "fresh", "NEW_SECTION"}).out, "中文\n");

    r = RunCli({"config", "--file", file_, "list"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("[NEW_SECTION]\nfresh = 中文\n"), std::string::npos);
    EXPECT_NE(r.out.find("[NORMAL]\n"), std::string::npos);
    // NEW_SECTION comes first, so list follows the store's order rather than sorting names.
    EXPECT_LT(r.out.find("[NEW_SECTION]"), r.out.find("[NORMAL]"));  // store order
}

TEST_F(CliConfig, FailuresExplainAndWriteNothing) {
    std::string before;
    ASSERT_TRUE(velloc::ReadWholeFile(file_, before));
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    // A missing key, an absent file for get and for set, and set without value and section.
    const Row rows[] = {
        {{"config", "--file", file_, "get", "nope", "NORMAL"}, "no key \"nope\" in section \"NORMAL\""},
        {{"config", "--file", (dir_ / "absent.cfg").string(), "get", "language", "NORMAL"},
         "cannot read the configuration file"},
        {{"config", "--file", (dir_ / "absent.cfg").string(), "set", "a", "b", "S"}, "cannot read"},
        {{"config", "--file", file_, "set", "onlykey"}, "usage:"},
    };
    for (const Row& row : rows) {
        const auto r = RunCli(row.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        // Failures write only to stderr.
        EXPECT_TRUE(r.out.empty());
    }
    std::string after;
    ASSERT_TRUE(velloc::ReadWholeFile(file_, after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(dir_ / "absent.cfg"));
}

// A file the store cannot keep whole is not saved over unless asked (and then kept as .bak); a line break
// in a setting is refused, since it would start a new line in the file.
TEST_F(CliConfig, SetRefusesWhatWouldDamageTheFile) {
    const std::string cut = (dir_ / "cut.cfg").string();
    fs::copy_file(VELLOC_TEST_DATA_DIR "config/nocrlf_end.cfg", cut);
    std::string original;
    ASSERT_TRUE(velloc::ReadWholeFile(cut, original));

    auto r = RunCli({"config", "--file", cut, "set", "language", "jp", "NORMAL"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("line 7 has no line end"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    std::string now;
    ASSERT_TRUE(velloc::ReadWholeFile(cut, now));
    EXPECT_EQ(now, original);
    EXPECT_FALSE(fs::exists(cut + ".bak"));

    r = RunCli({"config", "--file", cut, "set", "--force", "language", "jp", "NORMAL"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With --force the original bytes are kept as .bak and the new value is written.
    ASSERT_TRUE(velloc::ReadWholeFile(cut + ".bak", now));
    EXPECT_EQ(now, original);
    EXPECT_EQ(RunCli({"config", "--file", cut, "get", "language", "NORMAL"}).out, "jp\n");

    // A bare "\n" and a "\r\n" followed by a section header are both refused, leaving the file's
    // bytes as they were.
    for (const char* value : {"a\nb", "a\r\n[X]"}) {
        ASSERT_TRUE(velloc::ReadWholeFile(file_, original));
        r = RunCli({"config", "--file", file_, "set", "prefix", value, "NORMAL"});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find("the value holds a line break"), std::string::npos) << r.err;
        ASSERT_TRUE(velloc::ReadWholeFile(file_, now));
        EXPECT_EQ(now, original);
    }
}

TEST(Cli, HelpListsCommandsAndUnknownCommandFails) {
    auto r = RunCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The help text lists the get form with its optional --file.
    EXPECT_NE(r.out.find("config [--file PATH] get KEY SECTION"), std::string::npos);
    r = RunCli({"frobnicate"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("unknown command"), std::string::npos);
}

}  // namespace
