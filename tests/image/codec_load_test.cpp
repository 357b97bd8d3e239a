// Loading with detection, the messages of Decode and Encode, saving that never destroys the old file,
// and hostile files that must fail cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

const std::string kData = std::string(VELLOC_TEST_DATA_DIR) + "image/";

TEST(ImageLoad, DetectionPassFindsTheRealFormat) {
    struct Row {
        const char* file;
        uint32_t askedFormat;
    };
    for (const Row& r :
         {Row{"png-with-jpeg-extension.jpg", kFormatJpeg}, Row{"png-with-jpeg-extension.jpg", kFormatBmp},
          Row{"png-with-jpeg-extension.jpg", kFormatTiff}, Row{"png-with-jpeg-extension.jpg", 2},
          Row{"png-with-jpeg-extension.jpg", kFormatUnknown}}) {
        RasterImage img;
        ASSERT_TRUE(img.Load(kData + r.file, r.askedFormat)) << r.askedFormat << ": " << img.LastError();
        EXPECT_EQ(img.Format(), kFormatPng);
        EXPECT_EQ(img.Width(), 4u);
        EXPECT_EQ(img.Height(), 3u);
        // Top-left pixel of the fixture is (0, 0, 200).
        EXPECT_EQ(img.PixelColor(0, 2), (Rgb{0, 0, 200}));
        EXPECT_EQ(img.PixelColor(3, 0), (Rgb{180, 160, 200}));
    }
}

TEST(ImageLoad, FailedDetectionReportsTheFirstCodecsMessage) {
    struct Row {
        uint32_t format;
        std::string messageStart;
    };
    const Row rows[] = {
        {kFormatJpeg, "Not a JPEG file"},
        {kFormatBmp, "Not a BMP"},
        {kFormatTiff, "Corrupted TIFF file!"},
        {kFormatUnknown, "Decode: Unknown or wrong format"},
    };
    for (const Row& r : rows) {
        RasterImage img;
        EXPECT_FALSE(img.Load(kData + "text-file.jpg", r.format));
        EXPECT_EQ(std::string(img.LastError()).rfind(r.messageStart, 0), 0u)
            << r.format << ": " << img.LastError();
    }
}

TEST(ImageLoad, FailureLeavesTheImageAsItWas) {
    RasterImage img = test::MakePatternImage(5, 4, 8, Pattern::kColourPalette);
    const RasterImage before = img;
    EXPECT_FALSE(img.Load(kData + "text-file.jpg", kFormatJpeg));
    ASSERT_TRUE(img.IsValid());
    EXPECT_EQ(test::MaxColourDifference(before, img), 0);

    // A file that cannot be opened: false, the image stays, and the last error says why.
    EXPECT_FALSE(img.Load(kData + "no-such-file.png", kFormatPng));
    EXPECT_STREQ(img.LastError(), "cannot open the file: the file does not exist");
    EXPECT_TRUE(img.IsValid());
}

TEST(ImageDecode, DetectionRewindsToWhereTheStreamStarted) {
    // Each format placed behind a few bytes of something else; every failed attempt reads ahead (libjpeg
    // buffers whole blocks), so each further attempt must go back to the start offset, not to 0.
    test::ScratchDir dir;
    const RasterImage original = test::MakePatternImage(48, 32, 24, Pattern::kColour);
    for (uint32_t format : {kFormatBmp, kFormatJpeg, kFormatPng, kFormatTiff}) {
        RasterImage copy = original;
        ASSERT_TRUE(copy.Save(dir.Path("plain"), format));
        test::WriteBytes(dir.Path("offset"), "JUNK!" + test::ReadBytes(dir.Path("plain")));
        std::FILE* f = std::fopen(dir.Path("offset").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 5, SEEK_SET);
        RasterImage img;
        EXPECT_TRUE(img.Decode(f, kFormatUnknown)) << format << ": " << img.LastError();
        std::fclose(f);
        EXPECT_EQ(img.Format(), format);
        if (format == kFormatJpeg)
            EXPECT_LT(test::MeanColourDifference(original, img), 4.0);
        else
            EXPECT_EQ(test::MaxColourDifference(original, img), 0) << format;
    }
}

TEST(ImageCodecMessages, DecodeAndEncodeRefuseWhatTheyCannotDo) {
    test::ScratchDir dir;
    RasterImage colour8 = test::MakePatternImage(4, 4, 8, Pattern::kColourPalette);
    RasterImage bw = test::MakePatternImage(4, 4, 1, Pattern::kBlackWhite);
    RasterImage grey4 = test::MakePatternImage(4, 4, 4, Pattern::kGreyRamp);
    RasterImage invalid;
    std::FILE* f = std::fopen(dir.Path("out").c_str(), "wb");
    ASSERT_NE(f, nullptr);

    EXPECT_FALSE(colour8.Encode(f, 2));
    EXPECT_STREQ(colour8.LastError(), "Encode: Unknown format");
    EXPECT_FALSE(colour8.Encode(f, 7));
    EXPECT_STREQ(colour8.LastError(), "Encode: Unknown format");
    EXPECT_FALSE(colour8.Encode(nullptr, kFormatBmp));
    EXPECT_STREQ(colour8.LastError(), "null file handler");
    EXPECT_FALSE(invalid.Encode(f, kFormatPng));
    EXPECT_STREQ(invalid.LastError(), "null image!!!");
    for (RasterImage* img : {&colour8, &bw, &grey4}) {
        EXPECT_FALSE(img->Encode(f, kFormatJpeg)) << img->Bpp();
        EXPECT_STREQ(img->LastError(), "JPEG can save only RGB or GreyScale images");
    }
    std::fclose(f);

    RasterImage img;
    EXPECT_FALSE(img.Decode(nullptr, kFormatPng));
    EXPECT_STREQ(img.LastError(), "null file handler");
    f = std::fopen((kData + "png-with-jpeg-extension.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(img.Decode(f, 5));
    EXPECT_STREQ(img.LastError(), "Decode: Unknown or wrong format");
    std::fclose(f);
}

TEST(ImageSave, FailedSaveKeepsTheOldFile) {
    test::ScratchDir dir;
    const std::string path = dir.Path("kept.jpg");
    test::WriteBytes(path, "old contents");
    RasterImage colour8 = test::MakePatternImage(6, 6, 8, Pattern::kColourPalette);
    EXPECT_FALSE(colour8.Save(path, kFormatJpeg));  // a palette image cannot be a JPEG
    EXPECT_FALSE(colour8.Save(path, 2));
    RasterImage invalid;
    EXPECT_FALSE(invalid.Save(path, kFormatPng));
    EXPECT_EQ(test::ReadBytes(path), "old contents");
    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.dir()))
        ++files;
    EXPECT_EQ(files, 1u);
    // A folder that does not exist: false, nothing created.
    EXPECT_FALSE(colour8.Save(dir.Path("missing/x.bmp"), kFormatBmp));

    ASSERT_TRUE(colour8.Save(path, kFormatPng));
    RasterImage back;
    ASSERT_TRUE(back.Load(path, kFormatPng));
    EXPECT_EQ(test::MaxColourDifference(colour8, back), 0);
}

// Files named for their fault. ok: whether a decoder may read them; message: the last error expected when
// it may not (loaded with the format its name says).
struct Hostile {
    const char* file;
    uint32_t format;
    bool ok;
    const char* message;  // how the message starts; null: any non-empty text
};

std::ostream& operator<<(std::ostream& os, const Hostile& h) {
    return os << h.file;
}

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, FailCleanlyWithTheirMessage) {
    const Hostile& h = GetParam();
    RasterImage img;
    const bool ok = img.Load(kData + h.file, h.format);
    EXPECT_EQ(ok, h.ok) << img.LastError();
    if (!h.ok) {
        EXPECT_FALSE(img.IsValid());
        if (h.message)
            EXPECT_EQ(std::string(img.LastError()).rfind(h.message, 0), 0u) << img.LastError();
        else
            EXPECT_STRNE(img.LastError(), "");
    }
}

const Hostile kHostile[] = {
    {"bmp-truncated-pixel-data.bmp", kFormatBmp, false, "BMP file is truncated"},
    {"bmp-palette-past-end-of-file.bmp", kFormatBmp, false, "Error reading BMP info"},
    {"bmp-zero-width.bmp", kFormatBmp, false, "Error reading BMP info"},
    {"bmp-rle8-huge-dimensions.bmp", kFormatBmp, false, "Image Memory exceeded"},
    {"bmp-rle8-runs-past-row-end.bmp", kFormatBmp, true, nullptr},
    {"png-huge-dimensions.png", kFormatPng, false, "Image Memory exceeded"},
    {"png-truncated-in-image-data.png", kFormatPng, false, nullptr},
    {"jpeg-huge-dimensions.jpg", kFormatJpeg, false, "Image Memory exceeded"},
    {"tiff-huge-dimensions.tif", kFormatTiff, false, "Image Memory exceeded"},
    {"tiff-strip-past-end-of-file.tif", kFormatTiff, false, "Corrupted TIFF file!"},
    {"tiff-directory-past-end-of-file.tif", kFormatTiff, false, "Corrupted TIFF file!"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileFiles, ::testing::ValuesIn(kHostile), [](const auto& info) {
    std::string name = info.param.file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Inputs that once crashed or hung a decoder under the fuzzers: each must now load or fail cleanly,
// through detection and through every codec directly.
// The hostile inputs (tiny files claiming gigabytes) go through the same passes.
TEST(FuzzRegressions, EveryKeptInputLoadsOrFailsCleanly) {
    size_t seen = 0;
    std::vector<std::filesystem::directory_entry> entries;
    for (const char* dir : {"fuzz-regressions", "hostile"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(kData + dir, ec))
            entries.push_back(entry);
    }
    for (const auto& entry : entries) {
        if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
        ++seen;
        for (uint32_t format : {kFormatUnknown, kFormatBmp, kFormatJpeg, kFormatPng, kFormatTiff}) {
            RasterImage img;
            if (img.Load(entry.path().string(), format))
                EXPECT_TRUE(img.IsValid() && img.Width() > 0 && img.Height() > 0) << entry.path();
            else
                EXPECT_STRNE(img.LastError(), "") << entry.path();
        }
    }
    if (seen == 0) GTEST_SKIP() << "no fuzz regression inputs kept yet";
}

}  // namespace
