// Conversion to grey.
#include <gtest/gtest.h>

#include "raster_image.h"

using namespace velloc;

namespace {

// The weights 306, 601 and 117 sum to 1024, so white stays 255; red gives 255 * 306 >> 10 = 76 and
// green gives 255 * 601 >> 10 = 149.
TEST(ToGray, TrueColourPixelsBecomeWeightedGrey) {
    struct Row {
        Rgb colour;
        uint8_t grey;  // (B * 117 + G * 601 + R * 306) >> 10
    };
    const Row rows[] = {
        {{255, 0, 0}, 76}, {{0, 255, 0}, 149}, {{0, 0, 255}, 29},      {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},    {{10, 20, 30}, 18}, {{128, 128, 128}, 128},
    };
    // The colours go in row 1; row 0 stays black and must become 0.
    RasterImage img(7, 2, 24, kFormatJpeg);
    for (uint32_t i = 0; i < 7; ++i)
        img.SetPixelColor(i, 1, rows[i].colour);
    ASSERT_TRUE(img.SelectionClear(255));
    img.SetXDpi(300);
    img.SetBackgroundColor(Rgb{9, 8, 7});
    ASSERT_TRUE(img.ToGray());
    EXPECT_EQ(img.Bpp(), 8u);
    EXPECT_TRUE(img.IsGrayScale());
    EXPECT_EQ(img.Format(), kFormatJpeg);
    EXPECT_EQ(img.XDpi(), 300);
    // 300 dots per inch are 300 / 0.0254, about 11811 pixels per metre, in the header.
    EXPECT_EQ(img.Header().xPelsPerMeter, 11811);
    EXPECT_EQ(img.BackgroundColor(), (Rgb{9, 8, 7}));
    EXPECT_TRUE(img.HasSelection());
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(img.PixelIndex(i, 1), rows[i].grey) << i;
    EXPECT_EQ(img.PixelIndex(0, 0), 0);
}

TEST(ToGray, EveryPixelOfWideRowsFollowsTheWeights) {
    // Rows long enough for the vectorised path, with a tail; colours from a fixed pseudo-random sequence.
    for (uint32_t width : {1u, 15u, 16u, 17u, 50u, 333u}) {
        RasterImage img(width, 3, 24, kFormatBmp);
        uint32_t seed = 12345;
        // Each step keeps the bits from 23 up, cut to a byte; the seed is reset for every width,
        // so each run is repeatable.
        auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 23); };
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < width; ++x) img.SetPixelColor(x, y, Rgb{next(), next(), next()});
        const RasterImage before(img);
        ASSERT_TRUE(img.ToGray());
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const Rgb c = before.PixelColor(x, y);
                ASSERT_EQ(img.PixelIndex(x, y), (c.b * 117 + c.g * 601 + c.r * 306) >> 10) << width << " " << x;
            }
    }
}

// Each depth gets blue and red entries. Afterwards the image is 8-bit grey and each index equals
// the grey of its old entry, so background index 1 becomes 76 and pixel (0, 0), index 0, becomes
// 29.
TEST(ToGray, PaletteImagesTakeTheGreyOfTheirEntries) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        RasterImage img(9, 3, bpp, kFormatBmp);
        img.SetPaletteColor(0, Rgb{0, 0, 255});  // grey 29
        img.SetPaletteColor(1, Rgb{255, 0, 0});  // grey 76
        for (uint32_t x = 0; x < 9; ++x)
            img.SetPixelIndex(x, 2, x % 2);
        img.SetBackgroundIndex(1);
        ASSERT_TRUE(img.ToGray()) << bpp;
        EXPECT_EQ(img.Bpp(), 8u);
        EXPECT_TRUE(img.IsGrayScale());
        EXPECT_EQ(img.Width(), 9u);
        for (uint32_t x = 0; x < 9; ++x)
            EXPECT_EQ(img.PixelIndex(x, 2), x % 2 ? 76 : 29) << bpp << " " << x;
        EXPECT_EQ(img.PixelIndex(0, 0), 29);
        EXPECT_EQ(img.BackgroundIndex(), 76);
    }
}

// An 8-bit grey image keeps its indices, and a default-constructed image makes ToGray fail.
TEST(ToGray, GreyImageStaysAsItIs) {
    RasterImage img(4, 4, 8, kFormatPng);
    img.SetGrayPalette();
    img.SetPixelIndex(2, 3, 201);
    ASSERT_TRUE(img.ToGray());
    EXPECT_EQ(img.PixelIndex(2, 3), 201);
    RasterImage invalid;
    EXPECT_FALSE(invalid.ToGray());
}

}  // namespace
