// Every codec writes every depth it supports and reads it back, checked against the original and, where
// an independent decoder is at hand, against what that decoder sees in the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "codec_test_util.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

// One row of the round-trip table: an image of depth bpp in the given pattern is saved in format
// and must load back at depth bppBack. Tolerance bounds the codec's own read-back and, loosened by
// 2 for lossy rows, the peer decoder's view.
struct RoundTrip {
    const char* name;
    uint32_t format;
    uint32_t bpp;
    Pattern pattern;
    uint32_t bppBack;  // depth after reading back
    int tolerance;     // largest colour difference allowed (0: lossless)
};

// Lets gtest print a row by its name in failure messages instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const RoundTrip& r) {
    return os << r.name;
}

class CodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CodecRoundTrip, ReadsBackWhatItWrote) {
    const RoundTrip& r = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.Path("picture");
    // Odd sizes exercise the row padding of every depth.
    RasterImage original = test::MakePatternImage(37, 23, r.bpp, r.pattern);
    // X and Y get different values, so a codec that writes one resolution into both fields, or
    // swaps them, fails.
    original.SetXDpi(200);
    original.SetYDpi(300);
    ASSERT_TRUE(original.Save(path, r.format)) << original.LastError();

    RasterImage back;
    ASSERT_TRUE(back.Load(path, r.format)) << back.LastError();
    EXPECT_EQ(back.Format(), r.format);
    EXPECT_EQ(back.Bpp(), r.bppBack);
    ASSERT_EQ(back.Width(), 37u);
    ASSERT_EQ(back.Height(), 23u);
    EXPECT_LE(test::MaxColourDifference(original, back), r.tolerance);
    EXPECT_EQ(back.XDpi(), 200);
    EXPECT_EQ(back.YDpi(), 300);

    // A missing Qt plugin fails the test instead of skipping the peer check.
    ASSERT_TRUE(test::PeerAvailable(r.format)) << "Qt's image reader has no plugin for this format";
    const test::PeerPicture peer = test::PeerDecode(path);
    ASSERT_FALSE(peer.empty()) << "the independent decoder cannot read the file";
    // Lossy files may decode a little differently in another decoder; lossless ones never.
    const int d = test::MaxDifferenceToPeer(peer, original);
    // MaxDifferenceToPeer returns -1 when the peer sees another size, which this catches. The peer
    // is compared with original, not back, so a codec whose reader undoes its own writer's mistake
    // still fails here.
    EXPECT_GE(d, 0);
    // For the JPEG rows, with tolerance 24, another decoder may be up to 26 away from the
    // original.
    EXPECT_LE(d, r.tolerance == 0 ? 0 : r.tolerance + 2);
}

// The three 4-bit TIFF rows matter because the writer picks a different photometric for each
// palette, and each must still come back lossless at 4 bits.
const RoundTrip kRoundTrips[] = {
    {"bmp_1", kFormatBmp, 1, Pattern::kColourPalette, 1, 0},
    {"bmp_4", kFormatBmp, 4, Pattern::kColourPalette, 4, 0},
    {"bmp_8", kFormatBmp, 8, Pattern::kColourPalette, 8, 0},
    {"bmp_24", kFormatBmp, 24, Pattern::kColour, 24, 0},
    {"png_1", kFormatPng, 1, Pattern::kColourPalette, 1, 0},
    {"png_4", kFormatPng, 4, Pattern::kColourPalette, 4, 0},
    {"png_8", kFormatPng, 8, Pattern::kColourPalette, 8, 0},
    {"png_8_grey", kFormatPng, 8, Pattern::kGreyPalette, 8, 0},
    {"png_24", kFormatPng, 24, Pattern::kColour, 24, 0},
    {"tiff_1", kFormatTiff, 1, Pattern::kBlackWhite, 1, 0},
    {"tiff_4", kFormatTiff, 4, Pattern::kColourPalette, 4, 0},
    {"tiff_4_grey_ramp", kFormatTiff, 4, Pattern::kGreyRamp, 4, 0},
    {"tiff_4_dark_greys", kFormatTiff, 4, Pattern::kGreyPalette, 4, 0},
    {"tiff_8", kFormatTiff, 8, Pattern::kColourPalette, 8, 0},
    {"tiff_8_grey", kFormatTiff, 8, Pattern::kGreyPalette, 8, 0},
    {"tiff_24", kFormatTiff, 24, Pattern::kColour, 24, 0},
    {"jpeg_8_grey", kFormatJpeg, 8, Pattern::kGreyPalette, 8, 24},
    {"jpeg_24", kFormatJpeg, 24, Pattern::kColour, 24, 24},
};

// Test names come from each row's name, so names must stay unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, CodecRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Alpha i * 5 over the 45 pixels runs from 0 to 220 without wrapping, so every pixel has a
// distinct value and a lost or reordered alpha plane shows.
TEST(CodecRoundTrip, PngKeepsTheAlphaChannel) {
    test::ScratchDir dir;
    RasterImage original = test::MakePatternImage(9, 5, 24, Pattern::kColour);
    ASSERT_TRUE(original.AlphaCreate());
    for (uint32_t i = 0; i < 9 * 5; ++i)
        original.Alpha()[i] = static_cast<uint8_t>(i * 5);
    ASSERT_TRUE(original.Save(dir.Path("a.png"), kFormatPng)) << original.LastError();
    RasterImage back;
    ASSERT_TRUE(back.Load(dir.Path("a.png"), kFormatPng)) << back.LastError();
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(test::MaxColourDifference(original, back), 0);
    for (uint32_t i = 0; i < 9 * 5; ++i)
        ASSERT_EQ(back.Alpha()[i], original.Alpha()[i]) << i;
}

// Save reads the quality from the image. The same pixels at quality 20 must take less than half
// the bytes of quality 98.
TEST(CodecRoundTrip, JpegQualityOfTheImageSetsTheFileSize) {
    test::ScratchDir dir;
    RasterImage img = test::MakePatternImage(96, 64, 24, Pattern::kColour);
    img.SetJpegQuality(20);
    ASSERT_TRUE(img.Save(dir.Path("low.jpg"), kFormatJpeg));
    img.SetJpegQuality(98);
    ASSERT_TRUE(img.Save(dir.Path("high.jpg"), kFormatJpeg));
    const size_t low = test::ReadBytes(dir.Path("low.jpg")).size(),
                 high = test::ReadBytes(dir.Path("high.jpg")).size();
    EXPECT_LT(low * 2, high);
    RasterImage back;
    ASSERT_TRUE(back.Load(dir.Path("high.jpg"), kFormatJpeg));
    EXPECT_LT(test::MeanColourDifference(img, back), 1.5);
}

}  // namespace

// A save that cannot write its file says why in the last error: the system's reason with the file name.
TEST(CodecRoundTrip, AFailedSaveCarriesTheSystemsReason) {
    test::ScratchDir dir;
    const std::string folderInTheWay = dir.Path("taken.png");
    // A folder at the target name makes opening the file for writing fail with EISDIR.
    ASSERT_TRUE(std::filesystem::create_directory(folderInTheWay));
    const std::string plainFile = dir.Path("plain");
    // An empty ordinary file, so a path continuing below it fails with ENOTDIR.
    std::FILE* f = std::fopen(plainFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct Row {
        std::string path;
        int error;
    };
    const Row rows[] = {
        {dir.Path("no/such/folder/a.png"), ENOENT},
        {folderInTheWay, EISDIR},
        {plainFile + "/a.png", ENOTDIR},
    };
    RasterImage image = test::MakePatternImage(8, 8, 24, Pattern::kColour);
    for (const Row& r : rows) {
        // One image serves all rows, so each row checks that LastError names this row's path, not
        // a message left from the previous failure.
        EXPECT_FALSE(image.Save(r.path, kFormatPng)) << r.path;
        const std::string error = image.LastError();
        EXPECT_NE(error.find(r.path), std::string::npos) << error;
        EXPECT_NE(error.find(std::strerror(r.error)), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
    // Only taken.png and plain may remain; a file left by any failed save raises the count to 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.dir()), {}), 2);  // no partial file
}
