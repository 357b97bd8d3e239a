#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "gray_copy.h"
#include "page_plane.h"
#include "skew_detect.h"
#include "straighten.h"
#include "trim.h"

using namespace velloc;

namespace {

// A photograph of width x height at the given depth: a cream page of pageCols x pageRows turned clockwise
// by `degrees` on a brown desk. Palette images get a palette holding both colours and a few others.
RasterImage DeskPhoto(uint32_t width, uint32_t height, uint32_t bpp, double pageCols, double pageRows,
                      double degrees) {
    RasterImage img(width, height, bpp, kFormatBmp);
    const Rgb desk{80, 55, 40}, page{235, 228, 210};
    if (bpp <= 8) {
        img.SetPaletteColor(0, desk);
        img.SetPaletteColor(1, page);
        for (uint32_t k = 2; k < img.NumColors(); ++k)
            img.SetPaletteColor(k, Rgb{static_cast<uint8_t>(k * 37), static_cast<uint8_t>(k * 11), 90});
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool on =
                test::OnTurnedPage(static_cast<int>(y), static_cast<int>(x), static_cast<int>(height),
                                   static_cast<int>(width), pageRows, pageCols, degrees);
            if (bpp <= 8) {
                img.SetPixelIndex(x, y, on ? 1 : 0);
            } else {
                const int t = test::Texture(static_cast<int>(y), static_cast<int>(x));
                const Rgb c = on ? page : desk;
                img.SetPixelColor(x, y,
                                  Rgb{static_cast<uint8_t>(c.r + t), static_cast<uint8_t>(c.g + t),
                                      static_cast<uint8_t>(c.b + t)});
            }
        }
    }
    return img;
}

bool SamePixels(const RasterImage& a, const RasterImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    const size_t rowBytes = (static_cast<size_t>(a.Width()) * a.Bpp() + 7) / 8;
    for (uint32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), rowBytes) != 0) return false;
    return true;
}

}  // namespace

TEST(PhotoOps, SampledGreyAndGreyWorkingCopyEqualTheGreyImageAtEveryDepth) {
    // Pseudo-random pixels (palette images with a colour palette) so that any wrong pixel, row or channel
    // shows; 250 x 180 is sampled every 2 pixels, 2000 x 1500 every 20. The working copy that trimming
    // uses (made in bands, on several threads for the large picture) holds every grey value and counts
    // them.
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        for (const auto& [w, h] : {std::pair{250u, 180u}, std::pair{2000u, 1500u}}) {
            RasterImage img(w, h, bpp, kFormatBmp);
            for (uint32_t k = 0; k < img.NumColors(); ++k)
                img.SetPaletteColor(k, Rgb{static_cast<uint8_t>(k * 97), static_cast<uint8_t>(k * 31 + 5),
                                           static_cast<uint8_t>(255 - k)});
            uint32_t seed = 12345;
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t* row = img.Row(y);
                for (uint32_t b = 0; b < img.Stride(); ++b)
                    row[b] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
            }
            BytePlane samples;
            ASSERT_TRUE(SampleGray(img, samples));
            const SampleGrid grid = SampleGridFor(w, h);
            ASSERT_EQ(samples.rows, static_cast<int>(grid.rows));
            ASSERT_EQ(samples.cols, static_cast<int>(grid.cols));
            RasterImage gray(img);
            ASSERT_TRUE(gray.ToGray());
            for (uint32_t i = 0; i < grid.rows; ++i)
                for (uint32_t j = 0; j < grid.cols; ++j)
                    ASSERT_EQ(samples.at(i, j), gray.Row(i * grid.step)[j * grid.step])
                        << bpp << " bits, " << w << "x" << h << " at " << i << "," << j;

            GrayCopy copy;
            ASSERT_TRUE(MakeGrayCopy(img, copy));
            GrayHistogram counts{};
            for (uint32_t y = 0; y < h; ++y) {
                ASSERT_EQ(std::memcmp(copy.view.Row(y), gray.Row(y), w), 0) << bpp << " bits, row " << y;
                for (uint32_t x = 0; x < w; ++x)
                    ++counts[gray.Row(y)[x]];
            }
            EXPECT_EQ(copy.histogram, counts) << bpp << " bits";
        }
    }
}

TEST(PhotoOps, SquarePageIsLeftAsItIs) {
    for (uint32_t bpp : {1u, 8u, 24u}) {
        const RasterImage original = DeskPhoto(400, 300, bpp, 240, 180, 0);
        RasterImage img(original);
        const StraightenOutcome outcome = Straighten(img);
        EXPECT_TRUE(outcome.ok);
        EXPECT_TRUE(outcome.skew == 0 || outcome.skew == -90) << bpp << " bits: " << outcome.skew;
        EXPECT_EQ(outcome.turn, 0);
        EXPECT_TRUE(SamePixels(img, original)) << bpp << " bits";
    }
}

TEST(PhotoOps, TurnedPageIsLevelledAndTrimmedCloseToThePage) {
    // A 240 x 180 page turned by 3 degrees in a 400 x 300 photograph. The skew is measured in whole degrees
    // on a plane of 100 x 75 samples and may be one degree off; the crop must then hold the page as it
    // lies after the turn, centred in the enlarged canvas.
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        for (int degrees : {-3, 3}) {
            const std::string what = std::to_string(bpp) + " bits, " + std::to_string(degrees) + " degrees";
            const RasterImage original = DeskPhoto(400, 300, bpp, 240, 180, degrees);
            RasterImage img(original);
            const StraightenOutcome straightened = Straighten(img);
            ASSERT_TRUE(straightened.ok) << what;
            EXPECT_LE(std::abs(straightened.turn + degrees), 1) << what;
            EXPECT_NE(straightened.turn, 0) << what;
            RasterImage turned(original);
            ASSERT_TRUE(turned.RotateByAngle(static_cast<float>(straightened.turn)));
            EXPECT_TRUE(SamePixels(img, turned)) << what << ": the photograph is turned by the angle found";

            const TrimOutcome trimmed = Trim(img);
            ASSERT_TRUE(trimmed.ok) << what;
            ASSERT_TRUE(trimmed.cropped) << what;
            const double r = std::abs(degrees + straightened.turn) * std::numbers::pi / 180.0;
            const double outerW = 240 * std::cos(r) + 180 * std::sin(r),
                         outerH = 240 * std::sin(r) + 180 * std::cos(r);
            const double innerW = 240 - 180 * std::sin(r), innerH = 180 - 240 * std::sin(r);
            const CropRect& c = trimmed.rect;
            EXPECT_NEAR((c.left + c.right) / 2.0, turned.Width() / 2.0, 2) << what;
            EXPECT_NEAR((c.top + c.bottom) / 2.0, turned.Height() / 2.0, 2) << what;
            EXPECT_GE(c.right - c.left, innerW - 3) << what;
            EXPECT_LE(c.right - c.left, outerW + 3) << what;
            EXPECT_GE(c.bottom - c.top, innerH - 3) << what;
            EXPECT_LE(c.bottom - c.top, outerH + 3) << what;
            EXPECT_EQ(img.Width(), static_cast<uint32_t>(c.right - c.left)) << what;
            EXPECT_EQ(img.Height(), static_cast<uint32_t>(c.bottom - c.top)) << what;
            EXPECT_EQ(img.Bpp(), original.Bpp()) << what;
        }
    }
}

TEST(PhotoOps, BothStepsTurnByWhatTheyMeasure) {
    // An 800 x 600 page in a 1200 x 900 colour photograph: the fine step finds fractional turns within a
    // tenth of a degree; the whole-degree step only whole degrees, and it may miss by more than one (the page
    // turned by 1.15 degrees measures a skew of -90 and is left alone).
    for (double degrees : {0.3, 1.15, -2.7, 6.45}) {
        const RasterImage original = DeskPhoto(1200, 900, 24, 800, 600, degrees);
        RasterImage fine(original), whole(original);
        const StraightenOutcome f = Straighten(fine);
        const StraightenOutcome w = Straighten(whole, StraightenStep::WholeDegree);
        ASSERT_TRUE(f.ok && w.ok) << degrees;
        EXPECT_NEAR(f.turn, -degrees, 0.1) << degrees;
        EXPECT_EQ(f.skew, w.skew) << degrees;
        EXPECT_EQ(w.turn, std::round(w.turn)) << degrees;
        EXPECT_LT(std::abs(w.turn + degrees), 1.2) << degrees;
        RasterImage turned(original);
        ASSERT_TRUE(turned.RotateByAngle(static_cast<float>(f.turn)));
        EXPECT_TRUE(SamePixels(fine, turned)) << degrees << ": the photograph is turned by the angle found";
    }
}

TEST(PhotoOps, OneGreyLevelChangesNothing) {
    for (uint32_t bpp : {8u, 24u}) {
        RasterImage original(320, 240, bpp, kFormatBmp);
        if (bpp == 8) original.SetGrayPalette();
        std::memset(original.Bits(), 128, static_cast<size_t>(original.Stride()) * original.Height());
        RasterImage img(original);
        const StraightenOutcome straightened = Straighten(img);
        EXPECT_TRUE(straightened.ok);
        EXPECT_EQ(straightened.turn, 0);
        const TrimOutcome trimmed = Trim(img);
        EXPECT_TRUE(trimmed.ok);
        EXPECT_FALSE(trimmed.cropped);
        EXPECT_EQ(trimmed.rect, (CropRect{0, 0, 320, 240}));
        EXPECT_TRUE(SamePixels(img, original)) << bpp << " bits";
    }
}

TEST(PhotoOps, TrimCutsExactlyTheBoxOutOfTheImage) {
    // A level page on a 24-bit desk photograph whose rows differ: the crop keeps rows firstRow...lastRow
    // (counted from the bottom) and columns firstCol...lastCol, no more and no less.
    RasterImage img = DeskPhoto(300, 200, 24, 200, 120, 0);
    for (uint32_t y = 0; y < 200; ++y)
        img.Row(y)[0] = static_cast<uint8_t>(y);  // mark every row
    const RasterImage original(img);
    const TrimOutcome trimmed = Trim(img);
    ASSERT_TRUE(trimmed.cropped);
    const TrimBox& b = trimmed.box;
    ASSERT_EQ(img.Width(), static_cast<uint32_t>(b.lastCol - b.firstCol + 1));
    ASSERT_EQ(img.Height(), static_cast<uint32_t>(b.lastRow - b.firstRow + 1));
    for (uint32_t y = 0; y < img.Height(); ++y)
        ASSERT_EQ(std::memcmp(img.Row(y), original.Row(b.firstRow + y) + 3 * b.firstCol, 3 * img.Width()), 0)
            << y;
}

TEST(PhotoOps, GreyAndColourPhotographsGiveTheSameBox) {
    const RasterImage colour = DeskPhoto(400, 300, 24, 240, 180, 5);
    RasterImage gray(colour);
    ASSERT_TRUE(gray.ToGray());
    TrimBox fromColour, fromGray;
    ASSERT_TRUE(FindPhotoTrimBox(colour, fromColour));
    ASSERT_TRUE(FindPhotoTrimBox(gray, fromGray));
    EXPECT_EQ(fromColour, fromGray);
}

TEST(PhotoOps, InvalidPhotographsFail) {
    RasterImage empty;
    EXPECT_FALSE(Straighten(empty).ok);
    EXPECT_FALSE(Trim(empty).ok);
}
