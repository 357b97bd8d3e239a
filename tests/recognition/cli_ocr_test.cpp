// velloc-cli ocr run as a program: the same text as the recognizer, several files, a rectangle, an
// output file and the failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/cli_runner.h"
#include "code_page.h"
#include "config_file.h"
#include "program_files.h"
#include "recognizer.h"
#include "text_image.h"

namespace velloc {
namespace {

// Fixture for the ocr command tests. SetUp runs before each test, so every test starts with both
// page images written into the same temporary folder.
class CliOcr : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "velloc_cli_ocr/";
        std::filesystem::create_directories(dir_);
        // "FIRST PAGE" starts at x 40 and "FAR RIGHT" at x 700 on the same row. The rectangle test
        // keeps only the second phrase, and the failure case quotes the 960 x 120 size.
        RasterImage one = test::RenderText({{"FIRST PAGE", 40, 40}, {"FAR RIGHT", 700, 40}}, 960, 120);
        // The two pages are saved as PNG and BMP, so the command reads through two loaders. ASSERT
        // stops the test when a file cannot be written, so no test runs on a missing image.
        ASSERT_TRUE(one.Save(dir_ + "one.png", kFormatPng));
        RasterImage two = test::RenderText({{"SECOND PAGE", 40, 40}}, 600, 120);
        ASSERT_TRUE(two.Save(dir_ + "two.bmp", kFormatBmp));
    }
    // Ends with a slash, so file names are appended directly.
    std::string dir_;
};

TEST_F(CliOcr, PrintsTheRecognizersTextForEachFile) {
    // The recognizer's own text of the first page.
    ConfigFile config;
    // These are relative paths; the recognizer is given the program folder next, to resolve them
    // against.
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    Recognizer recognizer(config, FromUtf8(test::ProgramDir()));
    // The command below is run with --lang en, and its output must equal the text this language
    // setting yields.
    recognizer.SetLanguage(1);
    RasterImage image;
    ASSERT_TRUE(image.Load(dir_ + "one.png", kFormatPng));
    // The && makes a failed Start skip RecognizePage, and the ASSERT stops there.
    ASSERT_TRUE(recognizer.Start(1) && recognizer.RecognizePage(image));
    std::string expected = ToUtf8(recognizer.GetText());
    // GetText ends lines with "\r\n", while the command prints "\n". Erasing the one character at
    // each hit turns "FIRST PAGE\r\nFAR RIGHT\r\n" into "FIRST PAGE\nFAR RIGHT\n"; the search
    // restarts from the front each pass.
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.erase(at, 1);
    // The two phrases on one row come back as two lines, because the wide gap between them splits
    // them.
    EXPECT_EQ(expected, "FIRST PAGE\nFAR RIGHT\n");

    // With a single file the output is the bare text, with no header.
    const auto single = test::RunCli({"ocr", "--lang", "en", dir_ + "one.png"});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(single.out, expected);

    // With two files, each text follows a "==> name <==" header in argument order, here while run
    // as two jobs with --jobs given after the names.
    const auto both = test::RunCli({"ocr", dir_ + "one.png", dir_ + "two.bmp", "--jobs", "2"});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out,
              "==> " + dir_ + "one.png <==\n" + expected + "==> " + dir_ + "two.bmp <==\nSECOND PAGE\n");
}

TEST_F(CliOcr, RecognisesARectangleAndWritesAnOutputFile) {
    const std::string out = dir_ + "out.txt";
    // Removed first, so the check below reads this run's file and not one left by an earlier run.
    std::filesystem::remove(out);
    // The rectangle is LEFT,TOP,RIGHT,BOTTOM. A right edge of 2000, past the 960-wide image, is
    // accepted, and only "FAR RIGHT", at x 700, lies right of 650.
    const auto r = test::RunCli({"ocr", "--rect", "650,0,2000,120", dir_ + "one.png", "-o", out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With -o the text goes only to the file, and nothing reaches standard output.
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(test::ReadAll(out), "FAR RIGHT\n");
}

TEST_F(CliOcr, FailuresPrintTheReasonAndExitNonZero) {
    struct Case {
        std::vector<std::string> args;
        std::string inError;
    };
    // The cases are a missing file, a rectangle lying wholly right of the image, an unknown
    // language name, a rectangle of three numbers, and no file at all.
    const Case cases[] = {
        {{"ocr", dir_ + "missing.png"}, "missing.png"},
        {{"ocr", "--rect", "2000,0,3000,50", dir_ + "one.png"},
         "holds no pixel of the 960 x 120 image (error code 4)"},
        {{"ocr", "--lang", "klingon", dir_ + "one.png"}, "unknown language \"klingon\""},
        {{"ocr", "--rect", "1,2,3", dir_ + "one.png"}, "--rect wants LEFT,TOP,RIGHT,BOTTOM"},
        {{"ocr"}, "usage: velloc-cli ocr"},
    };
    // Each case must exit non-zero with its fragment on standard error; the fragment is printed
    // with a failed exit check to name the case.
    for (const Case& c : cases) {
        const auto r = test::RunCli(c.args);
        EXPECT_NE(r.exitCode, 0) << c.inError;
        EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
    }
    // One good file among failing ones is still printed.
    const auto mixed = test::RunCli({"ocr", dir_ + "missing.png", dir_ + "two.bmp"});
    // One failing file makes the exit code 1 even though the other file succeeds.
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.out.find("SECOND PAGE"), std::string::npos);
}

// The engine library is opened on the first recognition: a program folder without it still runs the
// commands that recognise nothing, and a recognition says what is missing instead of crashing.
TEST_F(CliOcr, WithoutTheEngineLibraryOnlyRecognitionFails) {
    namespace fs = std::filesystem;
    const fs::path folder = dir_ + "without_engine";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Only the program is copied into the new folder. Its data folders are linked from the real
    // program folder, so the engine library is the only thing absent.
    fs::copy_file(std::string(VELLOC_PROGRAM_DIR) + "velloc-cli", folder / "velloc-cli");
    for (const char* data : {"ocr", "config"})
        fs::create_directory_symlink(fs::path(VELLOC_PROGRAM_DIR) / data, folder / data);
    // The path is quoted for the shell because the temporary folder may contain spaces.
    const std::string cli = test::ShellQuote((folder / "velloc-cli").string());
    // The image command inverts a picture and recognises nothing. Its exit code, appended by echo
    // rc=$?, shows the program runs without the library.
    const std::string image =
        test::ShellOutput(cli + " image " + test::ShellQuote(dir_ + "two.bmp") + " " +
                          test::ShellQuote(dir_ + "inverted.png") + " --op invert; echo rc=$?");
    EXPECT_NE(image.find("rc=0"), std::string::npos) << image;
    EXPECT_TRUE(fs::exists(dir_ + "inverted.png"));
    // 2>&1 puts the error message into the captured output beside the rc line.
    const std::string ocr =
        test::ShellOutput(cli + " ocr " + test::ShellQuote(dir_ + "two.bmp") + " 2>&1; echo rc=$?");
    EXPECT_NE(ocr.find("the recognition engine could not be loaded"), std::string::npos) << ocr;
    // The message names the library file that was looked for.
    EXPECT_NE(ocr.find("libvelloc_kv.so"), std::string::npos) << ocr;
    EXPECT_NE(ocr.find("rc=1"), std::string::npos) << ocr;
    fs::remove_all(folder);
}

}  // namespace
}  // namespace velloc
