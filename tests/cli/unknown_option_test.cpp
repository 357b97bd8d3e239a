// Every velloc-cli command refuses an option it does not know by name, with its usage, before it looks at
// any file: "--ocr" must never be taken for an image name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/cli_runner.h"

using velloc::test::RunCli;

namespace {

TEST(CliOptions, EveryCommandRefusesAnUnknownOptionByNameWithItsUsage) {
    struct Row {
        std::vector<std::string> args;
        std::string option;
    };
    const Row rows[] = {
        {{"pdf", "-o", "/nonexistent/out.pdf", "--ocr", "--searchable"}, "--searchable"},
        {{"pdf", "--quality", "90", "-o", "out.pdf", "a.png"}, "--quality"},
        {{"ocr", "--language", "en", "page.png"}, "--language"},
        {{"ocr", "page.png", "-x"}, "-x"},
        {{"image", "in.bmp", "out.png", "--ops", "flip"}, "--ops"},
        {{"image", "--verbose", "--info", "in.bmp"}, "--verbose"},
        {{"config", "--file", "c.cfg", "--dry-run", "list"}, "--dry-run"},
        {{"straighten", "--deskew", "in.jpg", "out.jpg"}, "--deskew"},
        {{"trim", "in.jpg", "out.jpg", "--margin"}, "--margin"},
        {{"autocrop", "-v", "in.jpg", "out.jpg"}, "-v"},
    };
    for (const Row& row : rows) {
        const std::string& command = row.args[0];
        const auto r = RunCli(row.args);
        EXPECT_EQ(r.exitCode, 2) << command << ": " << r.err;
        EXPECT_NE(r.err.find("unknown option \"" + row.option + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: velloc-cli " + command + " "), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("is not a"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(CliOptions, ValuesOfKnownOptionsAndNegativeNumbersAreNoOptions) {
    // "-5" is a value, not an option: the command itself judges it (here: a configuration file that does
    // not exist), and an option's value that starts with a dash is passed on.
    auto r = RunCli({"config", "--file", "/nonexistent/velloc.cfg", "set", "thumbnailNum", "-5", "TAKE"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read the configuration file"), std::string::npos) << r.err;
    r = RunCli({"pdf", "-o", "-out.pdf"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("usage: velloc-cli pdf"), std::string::npos) << r.err;
}

TEST(CliOptions, HelpAfterACommandPrintsItsUsage) {
    for (const char* command : {"config", "image", "ocr", "pdf", "straighten", "trim", "autocrop"}) {
        const auto r = RunCli({command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("usage: velloc-cli ") + command + " ", 0), 0u) << r.out;
    }
}

}  // namespace
