/*
 * Runs the built command-line program as a child process on a generated desk photograph and checks
 * its straighten, trim and autocrop commands. It checks the skew and crop box printed on standard
 * output, the size of the saved image, and that failing calls exit non-zero, print nothing and
 * leave no output file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "page_plane.h"
#include "raster_image.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// The directory macro is pasted straight in front of the program name, so it must end with a path
// separator.
const std::string kCli = std::string(VELLOC_PROGRAM_DIR) + "velloc-cli";

struct Result {
    int status;
    std::string out;
};

// Runs the command through the shell; status stays -1 if popen fails and is otherwise pclose's
// wait status, which is 0 only for a zero exit.
Result RunCli(const std::string& args) {
    Result r{-1, {}};
    // Quoting the program path keeps spaces in it from splitting the command, and discarding
    // standard error leaves only standard output in out.
    std::FILE* pipe = popen(("'" + kCli + "' " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return r;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        r.out += buffer;
    r.status = pclose(pipe);
    return r;
}

class PhotoCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder is named by process id alone, so every test of this fixture uses the same
        // one; TearDown removes it and the next SetUp builds it again.
        dir_ = fs::temp_directory_path() / ("velloc_photo_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // A 240 x 180 cream page turned clockwise by 3 degrees on a 400 x 300 brown desk.
        RasterImage img(400, 300, 24, kFormatBmp);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                img.SetPixelColor(
                    x, y,
                    test::OnTurnedPage(y, x, 300, 400, 180, 240, 3) ? Rgb{235, 228, 210} : Rgb{80, 55, 40});
        photo_ = (dir_ / "desk.bmp").string();
        ASSERT_TRUE(img.Save(photo_, kFormatBmp));
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string photo_;
};

}  // namespace

TEST_F(PhotoCli, CommandsPrintWhatTheyFoundAndSaveTheResult) {
    const std::string out = (dir_ / "out.png").string();

    Result r = RunCli("straighten '" + photo_ + "' '" + out + "'");
    ASSERT_EQ(r.status, 0);
    double skew = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "skew=%lf", &skew), 1) << r.out;
    // A page turned clockwise by 3 degrees is reported as a skew near −3.
    EXPECT_NEAR(skew, -3, 0.1);
    r = RunCli("straighten --whole-degrees '" + photo_ + "' '" + out + "'");
    ASSERT_EQ(r.status, 0);
    int whole = 0;
    char end = 0;
    // Reading one char after the integer catches a printed fraction: "skew=-3" followed by a
    // newline sets end to the newline, whereas "-3.0" would leave '.'.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "skew=%d%c", &whole, &end), 2) << r.out;
    EXPECT_EQ(end, '\n') << "whole degrees are printed without a fraction: " << r.out;
    EXPECT_LE(std::abs(whole + 3), 1);
    RasterImage straightened(out, kFormatPng);
    ASSERT_TRUE(straightened.IsValid());
    // Turning the photograph enlarges its canvas, so the saved image is wider than the 400-pixel
    // original.
    EXPECT_GT(straightened.Width(), 400u);

    r = RunCli("trim '" + photo_ + "' '" + out + "'");
    ASSERT_EQ(r.status, 0);
    long l, t, rt, b;
    // The box is printed as left, top, right, bottom with right and bottom exclusive, so the saved
    // image measures right − left by bottom − top.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "box=%ld,%ld,%ld,%ld", &l, &t, &rt, &b), 4) << r.out;
    RasterImage trimmed(out, kFormatPng);
    EXPECT_EQ(trimmed.Width(), static_cast<uint32_t>(rt - l));
    EXPECT_EQ(trimmed.Height(), static_cast<uint32_t>(b - t));

    r = RunCli("autocrop '" + photo_ + "' '" + out + "'");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(std::sscanf(r.out.c_str(), "skew=%lf\nbox=%ld,%ld,%ld,%ld", &skew, &l, &t, &rt, &b), 5)
        << r.out;
    RasterImage autocropped(out, kFormatPng);
    EXPECT_EQ(autocropped.Width(), static_cast<uint32_t>(rt - l));
    EXPECT_EQ(autocropped.Height(), static_cast<uint32_t>(b - t));
    // The drawn page is 240 × 180, so the autocropped image must land within 12 pixels of that.
    EXPECT_NEAR(autocropped.Width(), 240, 12);
    EXPECT_NEAR(autocropped.Height(), 180, 12);
}

TEST_F(PhotoCli, FailuresAreReportedAndWriteNothing) {
    const std::string out = (dir_ / "out.jpg").string();
    // A missing input file, an unknown output extension and a missing output argument must each
    // fail.
    const std::string cases[] = {
        "trim '" + (dir_ / "missing.bmp").string() + "' '" + out + "'",
        "straighten '" + photo_ + "' '" + (dir_ / "out.xyz").string() + "'",
        "autocrop '" + photo_ + "'",
    };
    for (const std::string& args : cases) {
        const Result r = RunCli(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(dir_ / "out.xyz"));
}
