// Thresholds: the four histogram criteria, adaptive thresholding of an unevenly lit page, thresholding
// by a mask and at a fixed level.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "raster_image.h"

using namespace velloc;

namespace {

// An 8-bit grey image of one row holding `count` pixels of each value.
RasterImage FromCounts(const std::map<int, int>& counts) {
    int n = 0;
    for (const auto& [value, count] : counts)
        n += count;
    RasterImage img(n, 1, 8, kFormatBmp);
    img.SetGrayPalette();
    int x = 0;
    for (const auto& [value, count] : counts)
        for (int i = 0; i < count; ++i)
            img.SetPixelIndex(x++, 0, static_cast<uint8_t>(value));
    return img;
}

TEST(OptimalThreshold, EachMethodPicksItsCriterion) {
    struct Row {
        const char* name;
        std::map<int, int> counts;
        int expected[5];  // method 0 (mean of those found), 1 Otsu, 2 Kittler-Illingworth, 3 entropy, 4
                          // potential
    };
    const Row rows[] = {
        // Criteria evaluated by direct sums over the bins: Otsu 50, KI 20, entropy 60, potential 61 (an
        // empty bin: only that criterion looks at every candidate); mean (50 + 20 + 60 + 61) / 4 = 47.
        {"mixed",
         {{10, 7},
          {20, 11},
          {30, 3},
          {40, 4},
          {50, 11},
          {60, 3},
          {70, 9},
          {80, 7},
          {90, 12},
          {100, 1},
          {110, 11}},
         {47, 50, 20, 60, 61}},
        // Two spikes: every split is the same, so Otsu and entropy keep the first candidate, 50, which is
        // at the lowest filled bin and becomes the midpoint 125; KI finds no class with a spread (0, also
        // replaced by 125); the potential balances at 125. Mean of those found: (50 + 50 + 125) / 3 = 75.
        {"two spikes", {{50, 100}, {200, 100}}, {75, 125, 125, 125, 125}},
        {"all 200", {{200, 30}}, {199, 199, 199, 199, 199}},
        {"all 0", {{0, 30}}, {0, 0, 0, 0, 0}},
        {"all 1", {{1, 3}}, {0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        RasterImage img = FromCounts(r.counts);
        for (long method = 0; method <= 4; ++method)
            EXPECT_EQ(img.OptimalThreshold(method), r.expected[method]) << r.name << ", method " << method;
        EXPECT_EQ(img.OptimalThreshold(7), r.expected[0]) << r.name << ": other methods act as 0";
    }
}

TEST(OptimalThreshold, BoxAndContrastMaskChooseThePixels) {
    // Left half 50, right half 200 (8 x 4).
    RasterImage img(8, 4, 8, kFormatBmp);
    img.SetGrayPalette();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            img.SetPixelIndex(x, y, x < 4 ? 50 : 200);
    const ImageBox right{4, 4, 8, 0};
    EXPECT_EQ(img.OptimalThreshold(1, &right), 199);
    const ImageBox overhanging{6, 100, 100, -5};  // clipped to the right part
    EXPECT_EQ(img.OptimalThreshold(1, &overhanging), 199);
    const ImageBox outside{20, 10, 30, 5};
    EXPECT_EQ(img.OptimalThreshold(1, &outside), -1);

    RasterImage mask(8, 4, 8, kFormatBmp);
    mask.SetGrayPalette();
    for (uint32_t y = 0; y < 4; ++y)
        mask.SetPixelIndex(1, y, 255);  // only column 1 (value 50)
    EXPECT_EQ(img.OptimalThreshold(1, nullptr, &mask), 49);
    RasterImage smallMask(4, 4, 8, kFormatBmp);
    smallMask.SetGrayPalette();
    EXPECT_EQ(img.OptimalThreshold(1, nullptr, &smallMask), -1);
    EXPECT_STREQ(img.LastError(), "OptimalThreshold invalid ContrastMask");
}

TEST(OptimalThreshold, WorksOnlyOnEightBitImages) {
    for (uint32_t bpp : {1u, 4u, 24u}) {
        RasterImage img(4, 4, bpp, kFormatBmp);
        EXPECT_EQ(img.OptimalThreshold(0), -1) << bpp;
        EXPECT_STREQ(img.LastError(), "OptimalThreshold works only on 8 bit images");
    }
}

// A page lit from one side: paper brightness rises from `dark` at the left to `bright` at the right;
// lines of "words" (3-pixel strokes) run across it at `ink` times the paper's value. Returns the
// stroke mask (true = ink), rows bottom-up.
std::vector<bool> DrawPage(RasterImage& img, int dark, int bright, double ink) {
    const uint32_t w = img.Width(), h = img.Height();
    std::vector<bool> text(size_t{w} * h, false);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const bool stroke = (y % 12) >= 4 && (y % 12) < 7 && (x % 23) < 17;
            const int paper = dark + static_cast<int>((bright - dark) * x / (w - 1));
            const auto v = static_cast<uint8_t>(stroke ? paper * ink : paper);
            img.SetPixelColor(x, y, Rgb{v, v, v});
            text[size_t{y} * w + x] = stroke;
        }
    return text;
}

TEST(AdaptiveThreshold, UnevenPageGivesBlackTextOnWhitePaper) {
    struct Row {
        int dark, bright;
        double ink;
        float balance;
    };
    const Row rows[] = {
        // As the commands use it: half local, half global threshold.
        {150, 235, 0.3, 0.5f},
        // Text at the bright edge (0.65 * 230 = 149) is lighter than the paper at the dark edge (90):
        // no single threshold separates them; the local one does.
        {90, 230, 0.65, 0.0f},
    };
    for (const Row& r : rows) {
        RasterImage img(300, 200, 24, kFormatJpeg);
        const std::vector<bool> text = DrawPage(img, r.dark, r.bright, r.ink);
        ASSERT_TRUE(img.AdaptiveThreshold(0, 64, nullptr, 0, r.balance));
        ASSERT_EQ(img.Bpp(), 1u);
        EXPECT_EQ(img.Format(), kFormatJpeg);
        EXPECT_EQ(img.PaletteColor(0), (Rgb{0, 0, 0}));
        EXPECT_EQ(img.PaletteColor(1), (Rgb{255, 255, 255}));
        size_t inkBlack = 0, inkTotal = 0, paperWhite = 0, paperTotal = 0;
        for (uint32_t y = 0; y < 200; ++y)
            for (uint32_t x = 0; x < 300; ++x) {
                const bool black = img.PixelIndex(x, y) == 0;
                if (text[size_t{y} * 300 + x]) {
                    ++inkTotal;
                    inkBlack += black;
                } else {
                    ++paperTotal;
                    paperWhite += !black;
                }
            }
        EXPECT_EQ(inkBlack, inkTotal) << "balance " << r.balance;
        EXPECT_EQ(paperWhite, paperTotal) << "balance " << r.balance;
    }
}

TEST(AdaptiveThreshold, RejectsABadMaskAndStopsOnEscape) {
    RasterImage img(100, 80, 8, kFormatBmp);
    img.SetGrayPalette();
    RasterImage wrong(10, 10, 8, kFormatBmp);
    EXPECT_FALSE(img.AdaptiveThreshold(0, 64, &wrong, 0, 0.5f));
    EXPECT_STREQ(img.LastError(), "AdaptiveThreshold invalid ContrastMask");
    EXPECT_EQ(img.Bpp(), 8u);
    img.SetEscape(true);
    EXPECT_FALSE(img.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f));
    EXPECT_EQ(img.Bpp(), 8u);
}

TEST(AdaptiveThreshold, AContrastMaskWithAnEmptyBoxFailsWithAReason) {
    // 100 x 80 in boxes of 64: two by two boxes; the mask clears all of them or only the lower left one.
    struct Row {
        const char* name;
        uint32_t clearRight, clearTop;  // mask bytes at x < clearRight and y < clearTop are 0
    };
    const Row rows[] = {{"whole mask empty", 100, 80}, {"lower left box empty", 64, 64}};
    for (const Row& r : rows) {
        RasterImage img(100, 80, 8, kFormatBmp);
        img.SetGrayPalette();
        RasterImage mask(100, 80, 8, kFormatBmp);
        mask.SetGrayPalette();
        for (uint32_t y = 0; y < 80; ++y)
            for (uint32_t x = 0; x < 100; ++x) {
                img.SetPixelIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 256));
                mask.SetPixelIndex(x, y, x < r.clearRight && y < r.clearTop ? 0 : 255);
            }
        const RasterImage before(img);
        EXPECT_FALSE(img.AdaptiveThreshold(0, 64, &mask, 0, 0.5f)) << r.name;
        EXPECT_STREQ(img.LastError(), "AdaptiveThreshold: the contrast mask leaves a box without pixels")
            << r.name;
        ASSERT_EQ(img.Bpp(), 8u) << r.name;
        EXPECT_EQ(std::memcmp(img.Bits(), before.Bits(), img.Header().sizeImage), 0) << r.name;
    }
}

TEST(ThresholdByMask, WhiteWhereTheImageIsAboveTheMask) {
    RasterImage img(20, 2, 24, kFormatPng);
    RasterImage mask(20, 2, 8, kFormatBmp);
    mask.SetGrayPalette();
    for (uint32_t x = 0; x < 20; ++x) {
        const auto v = static_cast<uint8_t>(100 + x);
        img.SetPixelColor(x, 1, Rgb{v, v, v});
        mask.SetPixelIndex(x, 1, 110);
    }
    ASSERT_TRUE(img.ThresholdByMask(mask));
    ASSERT_EQ(img.Bpp(), 1u);
    for (uint32_t x = 0; x < 20; ++x)
        EXPECT_EQ(img.PixelIndex(x, 1), 100 + x > 110 ? 1 : 0) << x;
    EXPECT_EQ(img.PixelIndex(3, 0), 0);  // 0 against 0

    RasterImage bad(5, 5, 8, kFormatBmp);
    RasterImage grey(20, 2, 8, kFormatBmp);
    grey.SetGrayPalette();
    EXPECT_FALSE(grey.ThresholdByMask(bad));
    EXPECT_STREQ(grey.LastError(), "invalid ThresholdMask");
    EXPECT_EQ(grey.Bpp(), 8u);
    EXPECT_TRUE(img.ThresholdByMask(bad));  // a 1-bit image is done already
}

TEST(ThresholdAtLevel, SplitsAtTheLevel) {
    struct Row {
        Rgb colour;
        uint8_t index;
    };
    const Row rows[] = {
        {{128, 128, 128}, 0}, {{129, 129, 129}, 1}, {{255, 0, 0}, 0}, {{255, 255, 255}, 1}, {{0, 255, 0}, 1},
    };
    RasterImage img(5, 1, 24, kFormatBmp);
    for (uint32_t x = 0; x < 5; ++x)
        img.SetPixelColor(x, 0, rows[x].colour);
    ASSERT_TRUE(img.ThresholdAtLevel(128));
    ASSERT_EQ(img.Bpp(), 1u);
    for (uint32_t x = 0; x < 5; ++x)
        EXPECT_EQ(img.PixelIndex(x, 0), rows[x].index) << x;

    RasterImage palette(3, 1, 4, kFormatBmp);
    palette.SetPaletteColor(1, Rgb{0, 0, 255});      // grey 29
    palette.SetPaletteColor(2, Rgb{200, 200, 200});  // grey 200
    palette.SetPixelIndex(0, 0, 1);
    palette.SetPixelIndex(1, 0, 2);
    ASSERT_TRUE(palette.ThresholdAtLevel(128));
    EXPECT_EQ(palette.PixelIndex(0, 0), 0);
    EXPECT_EQ(palette.PixelIndex(1, 0), 1);

    RasterImage bits(3, 1, 1, kFormatBmp);
    bits.SetPixelIndex(1, 0, 1);
    ASSERT_TRUE(bits.ThresholdAtLevel(0));  // a 1-bit image stays as it is
    EXPECT_EQ(bits.PixelIndex(0, 0), 0);
    EXPECT_EQ(bits.PixelIndex(1, 0), 1);
}

}  // namespace
