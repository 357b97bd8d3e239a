// Scaling: bilinear resampling and the fast shrink by block means.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "raster_image.h"

using namespace velloc;

namespace {

// Pseudo-random colours (or grey values) that differ between neighbours.
void FillNoise(RasterImage& img) {
    uint32_t seed = 99;
    auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
    if (img.Bpp() == 8) img.SetGrayPalette();
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x) {
            if (img.Bpp() == 24)
                img.SetPixelColor(x, y, Rgb{next(), next(), next()});
            else
                img.SetPixelIndex(x, y, next());
        }
}

// The rounded mean of the source pixels [x0, x1) x [y0, y1), per channel.
Rgb BlockMean(const RasterImage& img, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    uint32_t r = 0, g = 0, b = 0, n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x, ++n) {
            const Rgb c = img.PixelColor(x, y);
            r += c.r, g += c.g, b += c.b;
        }
    return Rgb{static_cast<uint8_t>((2 * r + n) / (2 * n)), static_cast<uint8_t>((2 * g + n) / (2 * n)),
               static_cast<uint8_t>((2 * b + n) / (2 * n))};
}

TEST(FastShrink, EachPixelIsTheMeanOfItsBlock) {
    struct Row {
        uint32_t w, h, nw, nh;
        std::vector<uint32_t> cols, rows;  // block edges handed out by running sums of new against old size
    };
    const Row rows[] = {
        // 7 -> 3: running sums 3, 6, 9 (next), 5, 8 (next), 4, 7 (next): columns {0,1,2} {3,4} {5,6}.
        // 5 -> 2: 2, 4, 6 (next), 3, 5 (next): rows {0,1,2} {3,4}.
        {7, 5, 3, 2, {0, 3, 5, 7}, {0, 3, 5}},
        // Exactly half, wide enough for the vectorised path and its tail.
        {70, 6, 35, 3, {}, {}},
        {54, 4, 27, 2, {}, {}},  // 16 + 8 + 3 destination pixels: each path of the halving in turn
        {5, 3, 1, 1, {0, 5}, {0, 3}},
        {9, 4, 9, 2, {}, {0, 2, 4}},
    };
    for (uint32_t bpp : {8u, 24u}) {
        for (const Row& r : rows) {
            RasterImage img(r.w, r.h, bpp, kFormatBmp);
            FillNoise(img);
            const RasterImage src(img);
            ASSERT_TRUE(img.FastShrink(r.nw, r.nh));
            ASSERT_EQ(img.Width(), r.nw);
            ASSERT_EQ(img.Height(), r.nh);
            ASSERT_EQ(img.Bpp(), bpp);
            auto edges = [](const std::vector<uint32_t>& given, uint32_t size, uint32_t n) {
                if (!given.empty()) return given;
                std::vector<uint32_t> e;  // equal blocks of size / n
                for (uint32_t i = 0; i <= n; ++i)
                    e.push_back(i * (size / n));
                return e;
            };
            const auto cols = edges(r.cols, r.w, r.nw), rowEdges = edges(r.rows, r.h, r.nh);
            for (uint32_t y = 0; y < r.nh; ++y)
                for (uint32_t x = 0; x < r.nw; ++x)
                    ASSERT_EQ(img.PixelColor(x, y),
                              BlockMean(src, cols[x], cols[x + 1], rowEdges[y], rowEdges[y + 1]))
                        << bpp << " bit " << r.w << "x" << r.h << " -> " << r.nw << "x" << r.nh << " at " << x
                        << "," << y;
        }
    }
}

TEST(FastShrink, BigBlocksKeepTheirMean) {
    // 9 million pixels into one: 255 times the block passes 32 bits once doubled for the rounding. 17.2
    // million rows into one: a single column's sum passes 32 bits.
    struct Row {
        uint32_t w, h, bpp;
    };
    const Row rows[] = {{3000, 3000, 8}, {3000, 3000, 24}, {1, 17200000, 8}};
    for (const Row& r : rows) {
        RasterImage img(r.w, r.h, r.bpp, kFormatBmp);
        ASSERT_TRUE(img.IsValid());
        if (r.bpp == 8) img.SetGrayPalette();
        std::memset(img.Bits(), 251, img.Header().sizeImage);
        ASSERT_TRUE(img.FastShrink(1, 1));
        EXPECT_EQ(img.PixelColor(0, 0), (Rgb{251, 251, 251})) << r.w << "x" << r.h << "x" << r.bpp;
    }
}

TEST(FastShrink, RefusesToEnlargeAndKeepsTheImage) {
    RasterImage img(10, 10, 24, kFormatBmp);
    FillNoise(img);
    for (const auto& size : {std::pair{11L, 5L}, std::pair{5L, 11L}, std::pair{20L, 20L}}) {
        EXPECT_FALSE(img.FastShrink(size.first, size.second));
        EXPECT_STREQ(img.LastError(), "FastShrink can't enlarge image");
        EXPECT_EQ(img.Width(), 10u);
    }
    EXPECT_FALSE(img.FastShrink(0, 5));
    EXPECT_EQ(img.Width(), 10u);
    const RasterImage before(img);
    EXPECT_TRUE(img.FastShrink(10, 10));
    EXPECT_EQ(img.PixelColor(3, 4), before.PixelColor(3, 4));
}

TEST(FastShrink, PaletteImagesKeepTheirDepth) {
    // Black left half, white right half at 1 bit: halving keeps the halves.
    RasterImage img(16, 4, 1, kFormatTiff);
    img.SetPaletteColor(1, Rgb{255, 255, 255});
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 8; x < 16; ++x)
            img.SetPixelIndex(x, y, 1);
    ASSERT_TRUE(img.FastShrink(8, 2));
    EXPECT_EQ(img.Bpp(), 1u);
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(img.PixelIndex(x, 1), x < 4 ? 0 : 1) << x;
}

TEST(ResampleTo, ExactHalfIsTheTwoByTwoMean) {
    for (uint32_t bpp : {8u, 24u}) {
        RasterImage img(70, 6, bpp, kFormatBmp);
        FillNoise(img);
        const RasterImage src(img);
        ASSERT_TRUE(img.ResampleTo(35, 3));
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 35; ++x)
                ASSERT_EQ(img.PixelColor(x, y), BlockMean(src, 2 * x, 2 * x + 2, 2 * y, 2 * y + 2))
                    << x << "," << y;
    }
}

TEST(ResampleTo, BilinearBetweenCentresAndEdgesRepeated) {
    // A 4 x 1 ramp 0, 80, 160, 240 doubled: destination centres fall at source 0.25 steps; the first
    // and last pixels lie beyond the outer centres and repeat the edge values.
    RasterImage img(4, 1, 24, kFormatBmp);
    for (uint32_t x = 0; x < 4; ++x) {
        const auto v = static_cast<uint8_t>(80 * x);
        img.SetPixelColor(x, 0, Rgb{v, v, v});
    }
    ASSERT_TRUE(img.ResampleTo(8, 3));
    const int expected[8] = {0, 20, 60, 100, 140, 180, 220, 240};
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_NEAR(img.PixelColor(x, y).g, expected[x], 1) << x << "," << y;
}

TEST(ResampleTo, ConstantStaysConstantAtAnySize) {
    for (const auto& size :
         {std::pair{1L, 1L}, std::pair{13L, 7L}, std::pair{250L, 3L}, std::pair{31L, 90L}}) {
        RasterImage img(40, 30, 24, kFormatBmp);
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = 0; x < 40; ++x)
                img.SetPixelColor(x, y, Rgb{17, 130, 250});
        ASSERT_TRUE(img.AlphaCreate());
        ASSERT_TRUE(img.ResampleTo(size.first, size.second));
        ASSERT_EQ(img.Width(), static_cast<uint32_t>(size.first));
        ASSERT_EQ(img.Height(), static_cast<uint32_t>(size.second));
        ASSERT_TRUE(img.HasAlpha());
        for (uint32_t y = 0; y < img.Height(); ++y)
            for (uint32_t x = 0; x < img.Width(); ++x) {
                ASSERT_EQ(img.PixelColor(x, y), (Rgb{17, 130, 250}));
                ASSERT_EQ(img.Alpha()[y * img.Width() + x], 255);
            }
    }
}

TEST(ResampleTo, RefusesBadSizesAndEscapeKeepsTheImage) {
    RasterImage img(10, 10, 24, kFormatBmp);
    EXPECT_FALSE(img.ResampleTo(0, 10));
    EXPECT_STREQ(img.LastError(), "RasterImage::Create : width and height must be greater than zero");
    EXPECT_FALSE(img.ResampleTo(100000, 100000));
    EXPECT_STREQ(img.LastError(), "Image Memory exceeded");
    img.SetEscape(true);
    EXPECT_FALSE(img.ResampleTo(20, 20));
    EXPECT_EQ(img.Width(), 10u);
    EXPECT_FALSE(img.FastShrink(5, 5));
    EXPECT_EQ(img.Width(), 10u);
}

}  // namespace
