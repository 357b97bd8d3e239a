/*
 * Runs the command-line program through RunCli against the virtual camera and checks its output,
 * exit codes and files. Each test gets its own folder from CaptureTempDir. SetUp points the
 * configuration and runtime environment variables into that folder before any run. Config builds a
 * configuration file there for numbered photographs, and the capture test reads that file back
 * afterwards to see the counter the program wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "atomic_file.h"
#include "capture_temp_dir.h"
#include "cli_runner.h"
#include "code_page.h"
#include "config_file.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::RunCli;
namespace fs = std::filesystem;

namespace {

// Splits captured output at newlines; getline drops each newline, and empty text gives an empty
// vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliCaptureTest : public velloc::test::CaptureTempDir {
  protected:
    // A configuration for numbered photographs in photos/ of the test folder.
    std::string Config(const char* format = "jpg") {
        // Starts from the program's shipped configuration so every key not set below keeps its
        // usual value.
        ConfigFile c;
        EXPECT_TRUE(c.Load(FromUtf8(std::string(VELLOC_PROGRAM_DIR) + "config/config.cfg")));
        c.SetString(u"savePath", FromUtf8(Path("photos")), u"TAKE_PHOTOS_SET");
        c.SetString(u"fileName", u"card", u"TAKE_PHOTOS_SET");
        c.SetInt(u"nomenclature", 1, u"TAKE_PHOTOS_SET");
        // With start 7 and step 5 the names run card_7, card_12, card_17 and so on.
        c.SetInt(u"initialValue", 7, u"TAKE_PHOTOS_SET");
        c.SetInt(u"increment", 5, u"TAKE_PHOTOS_SET");
        c.SetString(u"pictureFormat", FromUtf8(format), u"TAKE_PHOTOS_SET");
        const std::string path = Path("config.cfg");
        // Saved into the test folder, so the program writes its advanced counter here and never
        // into the shipped file.
        EXPECT_TRUE(c.Save(FromUtf8(path)));
        return path;
    }
    void SetUp() override {
        CaptureTempDir::SetUp();
        setenv("XDG_CONFIG_HOME", Path("xdg").c_str(), 1);  // no profile: the defaults
        // The runtime folder is the test folder itself; the capture test finds velloc/scanTemp.bmp
        // under it.
        setenv("XDG_RUNTIME_DIR", Path("").c_str(), 1);
        setenv("VELLOC_VIRTUAL_PAGE", "0", 1);
    }
};

}  // namespace

TEST_F(CliCaptureTest, PhotographsAreNamedStraightenedTrimmedAndSaved) {
    const std::string config = Config();
    fs::create_directories(Path("photos"));
    // Occupies the second number in the sequence, so the second photograph collides with an
    // existing file.
    ASSERT_TRUE(WriteFileAtomically(Path("photos/card_12.jpg"), "older photograph"));
    const auto r = RunCli({"capture", "--config", config, "--device", "virtual", "--mode", "BGR 1280x720",
                           "--count", "2", "--interval", "0.2", "--frame", Path("frame.bmp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The taken name gets a free one; nobody is asked and nothing is overwritten.
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{Path("photos/card_7.jpg"), Path("photos/card_12_2.jpg")}));
    std::string older;
    ASSERT_TRUE(ReadWholeFile(Path("photos/card_12.jpg"), older));
    EXPECT_EQ(older, "older photograph");

    ConfigFile after;
    ASSERT_TRUE(after.Load(FromUtf8(config)));
    // 7 + 5 + 5 = 17: the counter advances once for each photograph, including the one that was
    // renamed.
    EXPECT_EQ(after.GetString(u"initialValue", u"TAKE_PHOTOS_SET"), u"17");

    // A 54-byte BMP header plus 24-bit rows of 1280 × 3 = 3840 bytes; that length is a multiple of
    // 4, so rows carry no padding.
    EXPECT_EQ(fs::file_size(Path("frame.bmp")), 54u + 1280 * 3 * 720);
    RasterImage photo;
    ASSERT_TRUE(photo.Load(Path("photos/card_7.jpg"), kFormatJpeg));
    // Trimmed to the page: smaller than the frame, taller than wide (an upright sheet), and bright.
    EXPECT_LT(photo.Width(), 1280u * 6 / 10);
    EXPECT_GT(photo.Height(), photo.Width());
    // Sampled at the horizontal centre, a fifth of the way down, where the page should be.
    const Rgb middle = photo.PixelColor(photo.Width() / 2, photo.Height() / 5);
    EXPECT_GT(middle.g, 180);
    EXPECT_TRUE(fs::exists(Path("velloc/scanTemp.bmp"))) << "the frame file sits in the runtime folder";
}

TEST_F(CliCaptureTest, RefusesWhatItCannotDo) {
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    // The format "xyz" makes the first row below fail on the image format, not on the camera.
    const std::string config = Config("xyz");
    // Rows without --config must still fail, on argument checks alone.
    const Row rows[] = {
        {{"capture", "--config", config, "--device", "virtual", "--mode", "BGR 640x480"},
         "names no image format"},
        {{"capture", "--config", Path("missing.cfg"), "--device", "virtual"},
         "cannot read the configuration"},
        {{"capture", "--config", config, "--device", "9"}, "no camera 9"},
        {{"capture", "--count", "0"}, "--count"},
        {{"capture", "--device", "usb"}, "--device"},
    };
    for (const Row& r : rows) {
        const auto result = RunCli(r.args);
        EXPECT_NE(result.exitCode, 0) << r.message;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
        // A refused run prints no path on standard output, so a caller reading paths gets none.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

TEST_F(CliCaptureTest, DevicesListsTheVirtualCameraWithModesAndControls) {
    setenv("VELLOC_CAMERA", "virtual", 1);
    const auto r = RunCli({"devices"});
    // Unset right after the call so the variable does not reach later tests.
    unsetenv("VELLOC_CAMERA");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("virtual: Velloc virtual document camera [chosen by VELLOC_CAMERA]"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("mode BGR 3264x2448 @ 7.50, 5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("control Brightness -64..64 = 0"), std::string::npos) << r.out;
}
