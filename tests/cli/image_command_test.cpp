// velloc-cli image, run as the built program: a round trip through operations, --info, and failures
// that must leave no output file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "raster_image.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// Exit code of the command (-1 when it did not exit normally) and its captured standard output and
// error.
struct Result {
    int code;
    std::string out, err;
};

// Wraps s in single quotes for the shell; each quote inside becomes '\'' (close, escaped quote,
// reopen), so a'b turns into 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reads the whole file in text mode; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ImageCommand : public testing::Test {
  protected:
    void SetUp() override {
        // The folder name adds the pid and the current test's name, so neither tests nor parallel
        // test processes share a folder.
        dir_ = fs::temp_directory_path() / ("velloc-cli-image-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every call overwrites stdout.txt and stderr.txt in dir_ and reads them back after
    // std::system returns; args goes into the shell line as it is, so callers quote paths
    // themselves.
    Result Run(const std::string& args) {
        const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string command = Quote(std::string(VELLOC_PROGRAM_DIR) + "velloc-cli") + " image " + args +
                                    " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        // std::system returns a wait status, decoded with the same macros as waitpid's.
        const int status = std::system(command.c_str());
        return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    }

    // A 6 x 4 colour picture, white with one red pixel at (1, 0) counted from the top left.
    fs::path MakeInput() {
        // 24 bits per pixel; every pixel is first set white.
        RasterImage img(6, 4, 24, kFormatBmp);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 6; ++x)
                img.SetPixelColor(x, y, Rgb{255, 255, 255});
        // y = 3 of the four rows is the top row as the comment above counts it, since rows here
        // count from the bottom.
        img.SetPixelColor(1, 3, Rgb{255, 0, 0});
        const fs::path path = dir_ / "in.bmp";
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a failed save still returns the path.
        EXPECT_TRUE(img.Save(path.string(), kFormatBmp)) << img.LastError();
        return path;
    }

    fs::path dir_;
};

TEST_F(ImageCommand, AppliesOperationsInOrderAndSavesByExtension) {
    const fs::path in = MakeInput(), out = dir_ / "out.png";
    // Turned right the picture is 4 x 6 with the red pixel at (3, 1); cropping (2, 0)-(4, 3) keeps it at
    // (1, 1) of a 2 x 3 picture; grey makes it 8 bits with red at 76.
    const Result r =
        Run(Quote(in.string()) + " " + Quote(out.string()) + " --op right --op crop=2,0,4,3 --op gray");
    ASSERT_EQ(r.code, 0) << r.err;
    // Standard output gives width x height x bits per pixel of the result.
    EXPECT_EQ(r.out, "2x3x8\n");
    RasterImage result;
    ASSERT_TRUE(result.Load(out.string(), kFormatPng)) << result.LastError();
    ASSERT_EQ(result.Width(), 2u);
    ASSERT_EQ(result.Height(), 3u);
    EXPECT_EQ(result.PixelColor(1, 1),
              (Rgb{76, 76, 76}));  // row 1 from the top of 3 is row 1 from the bottom
    EXPECT_EQ(result.PixelColor(0, 2), (Rgb{255, 255, 255}));

    const Result info = Run("--info " + Quote(out.string()));
    ASSERT_EQ(info.code, 0) << info.err;
    // rfind(..., 0) == 0 holds only when the output begins with this text, whatever follows it.
    EXPECT_EQ(info.out.rfind("format=4 (PNG) width=2 height=3 bpp=8", 0), 0u) << info.out;
}

TEST_F(ImageCommand, FailuresReportTheReasonAndWriteNothing) {
    const fs::path in = MakeInput();
    std::ofstream(dir_ / "text.jpg") << "not an image at all\n";
    struct Row {
        std::string args;
        std::string message;  // part of stderr
    };
    const Row rows[] = {
        {Quote((dir_ / "text.jpg").string()) + " OUT", "text.jpg"},
        {Quote((dir_ / "missing.bmp").string()) + " OUT", "missing.bmp"},
        {Quote(in.string()) + " OUT --op shrink=12x2", "FastShrink can't enlarge image"},
        {Quote(in.string()) + " OUT --op saturate=25,3", "Saturate: wrong colorspace"},
        {Quote(in.string()) + " OUT --op crop=3,3,3,9", "empty"},
        {Quote(in.string()) + " OUT --op spin=4", "unknown operation"},
        {Quote(in.string()) + " OUT --op light=1", "unknown operation"},
        {Quote(in.string()) + " OUT --op", "usage"},
    };
    for (const Row& row : rows) {
        // The same out.jpg serves every row, so an output left by one row would also fail every
        // later row's check.
        const fs::path out = dir_ / "out.jpg";
        std::string args = row.args;
        // Replaces the first OUT in the row with the quoted output path.
        args.replace(args.find("OUT"), 3, Quote(out.string()));
        const Result r = Run(args);
        EXPECT_NE(r.code, 0) << row.args;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << row.args << ": " << r.err;
        // The failure must not leave even a partial output file.
        EXPECT_FALSE(fs::exists(out)) << row.args;
    }
    // --info on a file that is not an image must fail with some message on standard error.
    const Result badInfo = Run("--info " + Quote((dir_ / "text.jpg").string()));
    EXPECT_NE(badInfo.code, 0);
    EXPECT_FALSE(badInfo.err.empty());
}

}  // namespace
