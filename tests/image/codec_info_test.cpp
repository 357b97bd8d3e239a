// Header reads and thumbnails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "codec_jpeg.h"
#include "codec_test_util.h"
#include "image_info.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

const std::string kData = std::string(VELLOC_TEST_DATA_DIR) + "image/";

// Writes one 45 x 17 picture per row at 240 x 120 dpi and reads back only its header, so format,
// size, depth and resolution must all come from header fields; the two axes differ so that a
// swapped pair would fail.
TEST(ImageInfo, HeadersGiveFormatSizeDepthAndResolution) {
    struct Row {
        uint32_t format, bpp;
        Pattern pattern;
    };
    // Each format is written at a depth it can keep; the 8-bit JPEG uses a grey palette because
    // JPEG saves only RGB or greyscale.
    const Row rows[] = {
        {kFormatBmp, 1, Pattern::kBlackWhite},     {kFormatBmp, 24, Pattern::kColour},
        {kFormatPng, 4, Pattern::kColourPalette},  {kFormatPng, 8, Pattern::kGreyPalette},
        {kFormatTiff, 8, Pattern::kColourPalette}, {kFormatTiff, 24, Pattern::kColour},
        {kFormatJpeg, 8, Pattern::kGreyPalette},   {kFormatJpeg, 24, Pattern::kColour},
    };
    test::ScratchDir dir;
    for (const Row& r : rows) {
        RasterImage img = test::MakePatternImage(45, 17, r.bpp, r.pattern);
        img.SetXDpi(240);
        img.SetYDpi(120);
        // The name says nothing: the content decides.
        const std::string path = dir.Path("picture.dat");
        // Every row reuses one path, so each Save replaces the previous row's file and
        // ReadImageInfo sees only this row's content.
        ASSERT_TRUE(img.Save(path, r.format)) << img.LastError();
        std::string error;
        const std::optional<ImageInfo> info = ReadImageInfo(path, &error);
        ASSERT_TRUE(info) << r.format << ": " << error;
        EXPECT_EQ(info->format, r.format);
        EXPECT_EQ(info->width, 45u);
        EXPECT_EQ(info->height, 17u);
        EXPECT_EQ(info->bpp, r.bpp) << r.format;
        EXPECT_EQ(info->xDpi, 240) << r.format;
        EXPECT_EQ(info->yDpi, 120) << r.format;
    }
    // A PNG under a .jpg name must still be reported as PNG.
    const std::optional<ImageInfo> png = ReadImageInfo(kData + "png-with-jpeg-extension.jpg");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->format, kFormatPng);
    // Huge dimensions are reported as they are: nothing is allocated for a header read.
    const std::optional<ImageInfo> huge = ReadImageInfo(kData + "tiff-huge-dimensions.tif");
    ASSERT_TRUE(huge);
    // 100000 is reported even though the same file fails to load with "Image Memory exceeded" in
    // the hostile-file test.
    EXPECT_EQ(huge->width, 100000u);
    std::string error;
    // A text file gets the same message as a Decode of unknown content.
    EXPECT_FALSE(ReadImageInfo(kData + "text-file.jpg", &error));
    EXPECT_EQ(error, "Decode: Unknown or wrong format");
    EXPECT_FALSE(ReadImageInfo(kData + "no-such-file.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(JpegReducedDecode, TakesTheLargestReductionThatKeepsTheAskedSize) {
    struct Row {
        uint32_t width, height, minWidth, minHeight, outWidth, outHeight;
    };
    // The rows trace the choice: 4000 at 1/8 is 500, which is at least 256; 2000 at 1/8 is 250,
    // which is too narrow, so 1/4 gives 500; 1001/8 = 125.125 and 601/8 = 75.125 round up to 126
    // and 76; for 300 x 200, 1/2 gives 150, so nothing is cut.
    const Row rows[] = {
        {4000, 3000, 256, 192, 500, 375},  // 1/8
        {2000, 1500, 256, 192, 500, 375},  // 1/8 would give 250 wide: 1/4
        {1001, 601, 125, 75, 126, 76},     // sizes round up
        {300, 200, 256, 171, 300, 200},    // no reduction keeps 256: full size
    };
    test::ScratchDir dir;
    for (const Row& r : rows) {
        RasterImage img = test::MakePatternImage(r.width, r.height, 24, Pattern::kColour);
        ASSERT_TRUE(img.Save(dir.Path("big.jpg"), kFormatJpeg));
        // DecodeJpegReduced reads from an open stream, not a path; the file is closed only after
        // the decode.
        std::FILE* f = std::fopen(dir.Path("big.jpg").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        RasterImage reduced;
        EXPECT_TRUE(DecodeJpegReduced(f, r.minWidth, r.minHeight, reduced)) << reduced.LastError();
        std::fclose(f);
        EXPECT_EQ(reduced.Width(), r.outWidth) << r.width;
        EXPECT_EQ(reduced.Height(), r.outHeight) << r.width;
    }
}

struct ThumbnailRow {
    const char* name;
    uint32_t format, width, height, bpp;
    Pattern pattern;
    uint32_t thumbWidth, thumbHeight, thumbBpp;
};

// The box is 256 x 256 and the picture is scaled by the smaller ratio, then rounded: 300 x 900
// gives 85.33 to 85 wide, and 900 x 600 gives 170.67 to 171 high. A 50 x 40 picture is not
// enlarged. A 1-bit source becomes 8-bit grey, and a colour palette becomes 24-bit.
TEST(Thumbnail, FitsTheBoxKeepsTheAspectAndLooksLikeThePicture) {
    const ThumbnailRow rows[] = {
        {"landscape jpeg", kFormatJpeg, 1600, 1200, 24, Pattern::kColour, 256, 192, 24},
        {"portrait png", kFormatPng, 300, 900, 24, Pattern::kColour, 85, 256, 24},
        {"grey jpeg", kFormatJpeg, 900, 600, 8, Pattern::kGreyPalette, 256, 171, 8},
        {"small bmp kept", kFormatBmp, 50, 40, 24, Pattern::kColour, 50, 40, 24},
        {"1-bit tiff to grey", kFormatTiff, 640, 480, 1, Pattern::kBlackWhite, 256, 192, 8},
        {"colour palette bmp", kFormatBmp, 700, 350, 8, Pattern::kColourPalette, 256, 128, 24},
    };
    test::ScratchDir dir;
    for (const ThumbnailRow& r : rows) {
        RasterImage img = test::MakePatternImage(r.width, r.height, r.bpp, r.pattern);
        // The .img name carries no format, so LoadThumbnail must detect it from the content.
        const std::string path = dir.Path("t.img");
        ASSERT_TRUE(img.Save(path, r.format)) << r.name;
        RasterImage thumb;
        ASSERT_TRUE(LoadThumbnail(path, 256, 256, thumb)) << r.name << ": " << thumb.LastError();
        EXPECT_EQ(thumb.Width(), r.thumbWidth) << r.name;
        EXPECT_EQ(thumb.Height(), r.thumbHeight) << r.name;
        EXPECT_EQ(thumb.Bpp(), r.thumbBpp) << r.name;
        // Each thumbnail pixel is close to the mean of the picture's pixels under it.
        RasterImage full;
        ASSERT_TRUE(full.Load(path, r.format));
        double worst = 0;
        // Checks every seventh thumbnail pixel along each axis.
        for (uint32_t ty = 0; ty < thumb.Height(); ty += 7) {
            for (uint32_t tx = 0; tx < thumb.Width(); tx += 7) {
                // A source box spans columns [tx*w/tw, (tx+1)*w/tw) with integer division: for
                // 1600 to 256, tx = 7 covers columns 43 to 49.
                const uint32_t x0 = tx * r.width / thumb.Width(), x1 = (tx + 1) * r.width / thumb.Width();
                const uint32_t y0 = ty * r.height / thumb.Height(), y1 = (ty + 1) * r.height / thumb.Height();
                double sum[3] = {};
                for (uint32_t y = y0; y < y1; ++y)
                    for (uint32_t x = x0; x < x1; ++x) {
                        const Rgb c = full.PixelColor(x, y);
                        sum[0] += c.r;
                        sum[1] += c.g;
                        sum[2] += c.b;
                    }
                // Boxes are never empty here, because no row shrinks below a 1:1 ratio; the kept
                // 50 x 40 bmp has boxes of one pixel.
                const double n = double(x1 - x0) * (y1 - y0);
                const Rgb t = thumb.PixelColor(tx, ty);
                worst = std::max({worst, std::abs(sum[0] / n - t.r), std::abs(sum[1] / n - t.g),
                                  std::abs(sum[2] / n - t.b)});
            }
        }
        // JPEG thumbnails come from the reduced DCT, not from the full picture: allow for that.
        EXPECT_LE(worst, r.format == kFormatJpeg ? 12.0 : 1.0) << r.name;
    }
}

// If the sum wrapped at 32 bits, the mean would be 203,232,704 / 17,640,000, about 11, so the
// pixel would come out nearly black instead of white.
TEST(Thumbnail, ABigPictureIntoOnePixelKeepsItsMean) {
    // 4200 x 4200 white pixels under one thumbnail pixel: 255 times their number passes 32 bits.
    RasterImage img(4200, 4200, 1, kFormatBmp);
    img.SetPaletteColor(0, Rgb{0, 0, 0});
    img.SetPaletteColor(1, Rgb{255, 255, 255});
    // With palette index 1 white, setting every bit of the pixel buffer makes every pixel white.
    std::memset(img.Bits(), 0xFF, img.Header().sizeImage);
    test::ScratchDir dir;
    const std::string path = dir.Path("white.bmp");
    ASSERT_TRUE(img.Save(path, kFormatBmp));
    RasterImage thumb;
    ASSERT_TRUE(LoadThumbnail(path, 1, 1, thumb)) << thumb.LastError();
    ASSERT_EQ(thumb.Width(), 1u);
    EXPECT_EQ(thumb.PixelColor(0, 0), (Rgb{255, 255, 255}));
}

TEST(Thumbnail, RefusesWhatItCannotReadAndAnEmptyBox) {
    RasterImage thumb;
    EXPECT_FALSE(LoadThumbnail(kData + "text-file.jpg", 64, 64, thumb));
    EXPECT_STREQ(thumb.LastError(), "Decode: Unknown or wrong format");
    EXPECT_FALSE(LoadThumbnail(kData + "jpeg-huge-dimensions.jpg", 64, 64, thumb));
    EXPECT_STRNE(thumb.LastError(), "");
    // The file is a readable PNG, so only the zero-width box can cause this refusal, and the
    // thumbnail is left without a picture.
    EXPECT_FALSE(LoadThumbnail(kData + "png-with-jpeg-extension.jpg", 0, 64, thumb));
    EXPECT_FALSE(thumb.IsValid());
}

// The reference thumbnails are made one at a time first. Then four threads each take every fourth
// path: thread t takes files t and t + 4, which share a format, so the four codecs run at the same
// time.
TEST(Thumbnail, WorkerThreadsGetTheSameResultsAsOneThread) {
    test::ScratchDir dir;
    const uint32_t formats[] = {kFormatJpeg, kFormatPng, kFormatTiff, kFormatBmp};
    std::vector<std::string> paths;
    std::vector<RasterImage> expected;
    for (uint32_t i = 0; i < 8; ++i) {
        RasterImage img = test::MakePatternImage(400 + 16 * i, 300, 24, Pattern::kColour);
        paths.push_back(dir.Path("p" + std::to_string(i)));
        ASSERT_TRUE(img.Save(paths.back(), formats[i % 4]));
        expected.emplace_back();
        ASSERT_TRUE(LoadThumbnail(paths.back(), 96, 96, expected.back()));
    }
    // got is sized before any thread starts, so no thread reallocates it, and each slot is written
    // by one thread only.
    std::vector<RasterImage> got(paths.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (size_t i = t; i < paths.size(); i += 4)
                LoadThumbnail(paths[i], 96, 96, got[i]);
        });
    // All threads must finish before got is read.
    for (auto& th : threads)
        th.join();
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(test::MaxColourDifference(expected[i], got[i]), 0) << i;
}

}  // namespace
