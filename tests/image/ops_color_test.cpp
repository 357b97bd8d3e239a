// Light and contrast tables, inversion and saturation with the HSL and YUV conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "color_space.h"
#include "raster_image.h"
#include "saturation.h"

using namespace velloc;

namespace {

// Builds a 256 x 1 grey image in which pixel x holds index x, so column k serves as input value k
// and the result for any value can be read at that column.
RasterImage GreyRamp() {
    RasterImage img(256, 1, 8, kFormatPng);
    img.SetGrayPalette();
    for (uint32_t x = 0; x < 256; ++x)
        img.SetPixelIndex(x, 0, static_cast<uint8_t>(x));
    return img;
}

// Each row gives a brightness and contrast pair and sample values read at column "before".
// Brightness adds and then clips, so with +10 both 245 and 250 end at 255, and with -10 every
// value up to 10 ends at 0.
TEST(AdjustLight, MapsValuesThroughTheTable) {
    struct Row {
        long brightness, contrast;
        std::vector<std::pair<int, int>> values;  // before -> after
    };
    const Row rows[] = {
        {0, 0, {{0, 0}, {1, 1}, {127, 127}, {128, 128}, {254, 254}, {255, 255}}},
        {10, 0, {{0, 10}, {100, 110}, {245, 255}, {250, 255}}},
        {-10, 0, {{0, 0}, {5, 0}, {10, 0}, {11, 1}, {255, 245}}},
        // (k - 128) * 1.1 + 128.5, truncated: 0 -> -12.3 -> 0; 100 -> 97.7 -> 97; 200 -> 207.7 -> 207
        {0, 10, {{0, 0}, {12, 0}, {100, 97}, {128, 128}, {200, 207}, {245, 255}}},
        // (k - 128) * 0.9 + 128.5: 0 -> 13.3 -> 13; 255 -> 242.8 -> 242
        {0, -10, {{0, 13}, {128, 128}, {255, 242}}},
    };
    for (const Row& r : rows) {
        // Every row runs twice, once on the 8-bit grey palette ramp and once on an equal 24-bit
        // ramp, so the palette path and the true colour path must give the same table.
        for (uint32_t bpp : {8u, 24u}) {
            RasterImage img = GreyRamp();
            if (bpp == 24) {
                RasterImage colour(256, 1, 24, kFormatPng);
                for (uint32_t x = 0; x < 256; ++x) {
                    const auto v = static_cast<uint8_t>(x);
                    colour.SetPixelColor(x, 0, Rgb{v, v, v});
                }
                // For 24 bits the grey ramp built above is replaced by the colour ramp.
                img = colour;
            }
            ASSERT_TRUE(img.AdjustLight(r.brightness, r.contrast));
            for (const auto& [before, after] : r.values)
                EXPECT_EQ(img.PixelColor(before, 0), (Rgb{uint8_t(after), uint8_t(after), uint8_t(after)}))
                    << bpp << " bit, (" << r.brightness << ", " << r.contrast << ") at " << before;
            // Only the palette version can be checked for grey, since the 24-bit image has no
            // palette.
            if (bpp == 8) {
                EXPECT_TRUE(img.IsGrayScale());  // still a grey image, savable as grey JPEG
            }
        }
    }
}

// A 4-bit colour palette image: the test expects the table to be applied to the palette entry
// component by component, clipped so that 250 + 10 gives 255, while the depth and the pixel's
// index stay the same.
TEST(AdjustLight, ColourPaletteChangesItsEntriesOnly) {
    RasterImage img(3, 1, 4, kFormatBmp);
    img.SetPaletteColor(2, Rgb{100, 0, 250});
    img.SetPixelIndex(1, 0, 2);
    ASSERT_TRUE(img.AdjustLight(10, 0));
    EXPECT_EQ(img.Bpp(), 4u);
    EXPECT_EQ(img.PixelIndex(1, 0), 2);
    EXPECT_EQ(img.PaletteColor(2), (Rgb{110, 10, 255}));
}

TEST(AdjustLight, SelectionLimitsTheChange) {
    RasterImage img(4, 2, 24, kFormatBmp);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            img.SetPixelColor(x, y, Rgb{50, 60, 70});
    // Clearing to 0 starts with nothing selected; the mask is then set for one pixel and the box
    // is set to match it.
    ASSERT_TRUE(img.SelectionClear(0));
    // The mask is stored row by row with width 4, so index 1 * 4 + 2 is column 2 of stored row 1.
    img.SelectionMask()[1 * 4 + 2] = 255;  // pixel (2, 1)
    // ImageBox fields run left, top, right, bottom, and right and top lie one past the pixel, so
    // {2, 2, 3, 1} covers only x 2, y 1.
    img.SetSelectionBox(ImageBox{2, 2, 3, 1});
    ASSERT_TRUE(img.AdjustLight(10, 0));
    // Only the selected pixel gains 10 per component; its neighbours in the same row and in the
    // same column keep their colour.
    EXPECT_EQ(img.PixelColor(2, 1), (Rgb{60, 70, 80}));
    EXPECT_EQ(img.PixelColor(1, 1), (Rgb{50, 60, 70}));
    EXPECT_EQ(img.PixelColor(2, 0), (Rgb{50, 60, 70}));
}

// Inversion is 255 minus each component: 0, 100, 255 becomes 255, 155, 0, an untouched black pixel
// becomes white, and the background 1, 2, 3 becomes 254, 253, 252.
TEST(Invert, TurnsEveryComponentAndTheBackground) {
    RasterImage colour(20, 2, 24, kFormatBmp);
    colour.SetPixelColor(19, 1, Rgb{0, 100, 255});
    colour.SetBackgroundColor(Rgb{1, 2, 3});
    ASSERT_TRUE(colour.Invert());
    EXPECT_EQ(colour.PixelColor(19, 1), (Rgb{255, 155, 0}));
    EXPECT_EQ(colour.PixelColor(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(colour.BackgroundColor(), (Rgb{254, 253, 252}));

    RasterImage grey = GreyRamp();
    grey.SetBackgroundIndex(200);
    // On the grey ramp the indices are inverted, so 200 gives 55, and the background index is
    // inverted with them.
    ASSERT_TRUE(grey.Invert());
    EXPECT_TRUE(grey.IsGrayScale());  // the values turn, the grey palette stays
    EXPECT_EQ(grey.PixelIndex(0, 0), 255);
    EXPECT_EQ(grey.PixelIndex(200, 0), 55);
    EXPECT_EQ(grey.BackgroundIndex(), 55);

    // A 1-bit palette image has its palette entries inverted instead. Pixel 3 keeps index 1 while
    // entry 1 turns from 200, 100, 0 into 55, 155, 255, and the test expects entry 0 to come out
    // white.
    RasterImage palette(8, 1, 1, kFormatBmp);
    palette.SetPaletteColor(1, Rgb{200, 100, 0});
    palette.SetPixelIndex(3, 0, 1);
    ASSERT_TRUE(palette.Invert());
    EXPECT_EQ(palette.PixelIndex(3, 0), 1);
    EXPECT_EQ(palette.PaletteColor(1), (Rgb{55, 155, 255}));
    EXPECT_EQ(palette.PaletteColor(0), (Rgb{255, 255, 255}));
}

// With a selection, only grey pixels inside the mask are inverted. A mask value of 1 counts as
// selected, so pixel 10 goes to 245 while pixel 11 keeps 11.
TEST(Invert, GreyWithSelectionTurnsOnlyTheSelectedPixels) {
    RasterImage grey = GreyRamp();
    ASSERT_TRUE(grey.SelectionClear(0));
    grey.SelectionMask()[10] = 1;
    ASSERT_TRUE(grey.Invert());
    EXPECT_EQ(grey.PixelIndex(10, 0), 245);
    EXPECT_EQ(grey.PixelIndex(11, 0), 11);
}

TEST(ColourSpace, HslConversionsFollowTheIntegerRules) {
    struct Row {
        Rgb rgb;
        Hsl hsl;
        Rgb back;
    };
    const Row rows[] = {
        // L = (255 * 255 + 255) / 510 = 128; S = (255 * 255 + 127) / 255 = 255; H = 0 - 0. Back: l = 128/255
        // is above one half, so m2 = 1 and m1 = 2l - 1 = 1/255: the other two components come back as 1.
        {{255, 0, 0}, {0, 255, 128}, {255, 1, 1}},
        // green is the max: H = 85 + Rd - Bd = 85
        {{0, 255, 0}, {85, 255, 128}, {1, 255, 1}},
        {{0, 0, 255}, {170, 255, 128}, {1, 1, 255}},
        // grey: S = 0, H = 170, back to the same grey
        {{77, 77, 77}, {170, 0, 77}, {77, 77, 77}},
        {{255, 255, 255}, {170, 0, 255}, {255, 255, 255}},
        // (200, 100, 50): L = (250 * 255 + 255) / 510 = 125, t = 250, S = (150 * 255 + 125) / 250 = 153;
        // Gd = (8400 + 75 - 4200) / 150 = 28, Bd = (8400 + 75 - 2100) / 150 = 42, H = 42 - 28 = 14.
        // Back: h = 19.76, s = 0.6, l = 0.4902, m2 = 0.78431, m1 = 0.19608; R = trunc(255 m2) = 200,
        // G = trunc(255 (m1 + (m2 - m1) h / 60)) = 99, B = 50.
        {{200, 100, 50}, {14, 153, 125}, {200, 99, 50}},
    };
    // Each row checks both directions. The colour that comes back may differ from the start by
    // integer truncation, as in the red row, where 0 returns as 1.
    for (const Row& r : rows) {
        EXPECT_EQ(RgbToHsl(r.rgb), r.hsl) << int(r.rgb.r) << "," << int(r.rgb.g) << "," << int(r.rgb.b);
        EXPECT_EQ(HslToRgb(r.hsl), r.back) << int(r.rgb.r) << "," << int(r.rgb.g) << "," << int(r.rgb.b);
    }
}

TEST(ColourSpace, YuvConversionsFollowTheCoefficients) {
    struct Row {
        Rgb rgb;
        Yuv yuv;
    };
    const Row rows[] = {
        {{255, 255, 255}, {255, 128, 128}},
        {{0, 0, 0}, {0, 128, 128}},
        // Y = 76.245 -> 76; U = (0 - 76) * 0.565 + 128 = 85.06; V = (255 - 76) * 0.713 + 128 = 255.6 -> 255
        {{255, 0, 0}, {76, 85, 255}},
        // Y = 29.07 -> 29; U = 226 * 0.565 + 128 = 255.69 -> 255; V = -29 * 0.713 + 128 = 107.3
        {{0, 0, 255}, {29, 255, 107}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RgbToYuv(r.rgb), r.yuv) << int(r.rgb.r) << "," << int(r.rgb.b);
    // Round trips stay within the truncation of the coefficients.
    for (const Rgb c : {Rgb{200, 100, 50}, Rgb{10, 20, 30}, Rgb{128, 128, 128}, Rgb{30, 220, 90}}) {
        // Each colour is converted there and back; the tolerance of 2 per component covers the
        // truncation of both conversions.
        const Rgb back = YuvToRgb(RgbToYuv(c));
        EXPECT_NEAR(back.r, c.r, 2);
        EXPECT_NEAR(back.g, c.g, 2);
        EXPECT_NEAR(back.b, c.b, 2);
    }
    // U and V at 128 carry no colour, so the result is a grey equal to Y.
    EXPECT_EQ(YuvToRgb(Yuv{100, 128, 128}), (Rgb{100, 100, 100}));
}

// Space 1 adds the amount to S in HSL. Space 2 scales U and V around 128 by (100 + amount)
// percent. The rows share one start colour so the two spaces can be compared.
TEST(Saturate, ChangesColourfulnessAndKeepsGrey) {
    struct Row {
        long amount, space;
        Rgb before, after;
    };
    const Row rows[] = {
        // HSL: (200, 100, 50) is (14, 153, 125); S 178 gives m2 = 0.8334, m1 = 0.1470 -> (212, 95, 37)
        {25, 1, {200, 100, 50}, {212, 95, 37}},
        // S 133 gives m2 = 0.7460, m1 = 0.2344 -> (190, 102, 59)
        {-20, 1, {200, 100, 50}, {190, 102, 59}},
        // YUV: (200, 100, 50) is Y 124, U = (50 - 124) * 0.565 + 128 = 86.2, V = 76 * 0.713 + 128 = 182.2;
        // scaled by 0.8 around 128: U' = trunc(-42 * 0.8 + 128.5) = 94, V' = trunc(54 * 0.8 + 128.5) = 171;
        // back: R = 124 + 1.403 * 43 = 184.3, G = 124 + 0.344 * 34 - 0.714 * 43 = 104.99, B = 124 - 1.77 * 34
        {-20, 2, {200, 100, 50}, {184, 104, 63}},
        // Grey has no hue: it stays grey in both spaces.
        {25, 1, {90, 90, 90}, {90, 90, 90}},
        {25, 2, {90, 90, 90}, {90, 90, 90}},
    };
    for (const Row& r : rows) {
        // Only pixel (1, 1) is coloured. Pixel (0, 0) stays black, which has S 0 in HSL and U and
        // V at 128 in YUV, so the test expects it unchanged.
        RasterImage img(3, 2, 24, kFormatBmp);
        img.SetPixelColor(1, 1, r.before);
        ASSERT_TRUE(img.Saturate(r.amount, r.space));
        EXPECT_EQ(img.PixelColor(1, 1), r.after) << r.amount << " space " << r.space;
        EXPECT_EQ(img.PixelColor(0, 0), (Rgb{0, 0, 0}));
    }
}

TEST(Saturate, WholeNumberPixelsEqualTheColourSpaceConversionsForEveryColour) {
    // Every 24-bit colour with the amounts the commands use, every third value of each component with
    // amounts that clip: the fast per-pixel change gives exactly what the conversions of color_space.h
    // give with the table in between.
    struct Case {
        long space, amount;
        int step;
    };
    // Step 1 covers all 256 cubed colours, while step 3 takes 0, 3, ..., 255, which is 86 values
    // per component. Amount -300 drives every HSL table entry to 0, and amount 90 scales chroma by
    // 1.9, so many U and V values clip at 0 or 255.
    for (const Case& run : {Case{1, 25, 1}, Case{2, -20, 1}, Case{1, -300, 3}, Case{2, 90, 3}}) {
        const long space = run.space, amount = run.amount;
        uint8_t table[256];
        // Builds the table the command would use. Space 1 adds the amount; space 2 scales around
        // 128 and adds 0.5 for rounding, so with -20 the value 86 maps to trunc(-42 * 0.8 + 128.5)
        // = 94. Results are clipped to 0..255.
        for (int k = 0; k < 256; ++k) {
            const double v =
                space == 1 ? k + amount : (k - 128) * static_cast<double>(100 + amount) * 0.01 + 128.5;
            table[k] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<long>(v));
        }
        const Saturation saturation(space, table);
        size_t wrong = 0;
        for (int r = 0; r < 256; r += run.step) {
            for (int g = 0; g < 256; g += run.step) {
                for (int b = 0; b < 256; b += run.step) {
                    const Rgb c{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
                    Rgb expected = c;
                    if (space == 1) {
                        Hsl hsl = RgbToHsl(c);
                        // In HSL a colour with S 0 has no hue and is kept exactly as it was. In
                        // YUV every colour is converted, greys included.
                        if (hsl.s != 0) {
                            hsl.s = table[hsl.s];
                            expected = HslToRgb(hsl);
                        }
                    } else {
                        Yuv yuv = RgbToYuv(c);
                        yuv.u = table[yuv.u];
                        yuv.v = table[yuv.v];
                        expected = YuvToRgb(yuv);
                    }
                    // Apply works on three bytes in blue, green, red order, so the colour is
                    // packed that way and read back reversed.
                    uint8_t bgr[3] = {c.b, c.g, c.r};
                    saturation.Apply(bgr);
                    // Every mismatch is counted but only the first five are reported, so a broken
                    // case does not flood the log.
                    if (Rgb{bgr[2], bgr[1], bgr[0]} != expected && ++wrong <= 5)
                        ADD_FAILURE() << "space " << space << " amount " << amount << " at " << r << "," << g
                                      << "," << b;
                }
            }
        }
        EXPECT_EQ(wrong, 0u) << "space " << space << " amount " << amount;
    }
}

// Any space other than 1 or 2 fails with that message and leaves the pixel as it was.
TEST(Saturate, RefusesAnUnknownSpaceAndAnEmptySelection) {
    RasterImage img(3, 2, 24, kFormatBmp);
    img.SetPixelColor(1, 1, Rgb{200, 100, 50});
    EXPECT_FALSE(img.Saturate(25, 3));
    EXPECT_STREQ(img.LastError(), "Saturate: wrong colorspace");
    EXPECT_EQ(img.PixelColor(1, 1), (Rgb{200, 100, 50}));
    // After clearing to 0 nothing is selected, and Saturate refuses to run on the empty box.
    ASSERT_TRUE(img.SelectionClear(0));  // an empty selection box
    EXPECT_FALSE(img.Saturate(25, 1));
    EXPECT_EQ(img.PixelColor(1, 1), (Rgb{200, 100, 50}));
}

// With the escape flag set beforehand, Saturate returns false and the test expects no pixel to
// have changed.
TEST(Saturate, EscapeLeavesTheImageAsItWas) {
    RasterImage img(3, 2, 24, kFormatBmp);
    img.SetPixelColor(1, 1, Rgb{200, 100, 50});
    img.SetEscape(true);
    EXPECT_FALSE(img.Saturate(25, 1));
    EXPECT_EQ(img.PixelColor(1, 1), (Rgb{200, 100, 50}));
}

// The 8-bit palette is not grey, so results map to the nearest entry. Entry 0 saturated by 25 in
// HSL gives 212, 95, 37, which is exactly entry 1, so pixel (0, 0) moves from index 0 to 1, while
// grey entry 2 stays 2.
TEST(Saturate, PaletteImagesMapToTheirNearestEntries) {
    RasterImage img(2, 1, 8, kFormatBmp);
    img.SetPaletteColor(0, Rgb{200, 100, 50});
    img.SetPaletteColor(1, Rgb{212, 95, 37});  // the saturated colour
    img.SetPaletteColor(2, Rgb{90, 90, 90});
    img.SetPixelIndex(1, 0, 2);
    ASSERT_TRUE(img.Saturate(25, 1));
    EXPECT_EQ(img.PixelIndex(0, 0), 1);
    EXPECT_EQ(img.PixelIndex(1, 0), 2);
}

}  // namespace
