// Mirroring, right-angle turns, turning by any angle and cropping, checked by where pixels end up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raster_image.h"

using namespace velloc;

namespace {

// Pixel positions in these tests are top-down (x to the right, y down), as a user sees the picture.
uint32_t Up(const RasterImage& img, uint32_t yTopDown) {
    // Rows are stored from the bottom, so a top-down row becomes Height - 1 - yTopDown; in a 3-row
    // image, top row 0 is stored row 2.
    return img.Height() - 1 - yTopDown;
}

// A pixel counts as marked if it has the colour 200, 10, 20 at 24 bits, or palette index 1 at
// other depths, which is what Mark writes.
bool IsMarked(const RasterImage& img, uint32_t x, uint32_t yTopDown) {
    const uint32_t y = Up(img, yTopDown);
    if (img.Bpp() == 24) return img.PixelColor(x, y) == (Rgb{200, 10, 20});
    return img.PixelIndex(x, y) == 1;
}

void Mark(RasterImage& img, uint32_t x, uint32_t yTopDown) {
    const uint32_t y = Up(img, yTopDown);
    if (img.Bpp() == 24)
        img.SetPixelColor(x, y, Rgb{200, 10, 20});
    else
        img.SetPixelIndex(x, y, 1);
}

// Fills an image with a pattern that differs between neighbours: palette index or colour from (x, y).
void FillPattern(RasterImage& img) {
    // Palette images take values modulo their colour count, so every index is valid (only 0 and 1
    // at 1 bit). 24-bit images use 256, so the value fits the red byte.
    const uint32_t colours = img.Bpp() == 24 ? 256 : img.NumColors();
    // Green runs from 255 down to 255 - (NumColors - 1), so no two entries of one palette share a
    // colour.
    for (uint32_t i = 0; i < img.NumColors(); ++i)
        img.SetPaletteColor(
            i, Rgb{static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)});
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x) {
            const uint32_t v = (x * 5 + y * 3 + x * y) % colours;
            // In 24-bit pixels red carries the pattern, while green and blue hold x and y cut to a
            // byte.
            if (img.Bpp() == 24)
                img.SetPixelColor(
                    x, y, Rgb{static_cast<uint8_t>(v), static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
            else
                img.SetPixelIndex(x, y, static_cast<uint8_t>(v));
        }
}

// Pixels are compared by the colour PixelColor returns, not by palette index.
bool SamePixels(const RasterImage& a, const RasterImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    for (uint32_t y = 0; y < a.Height(); ++y)
        for (uint32_t x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y)) return false;
    return true;
}

// One turn of a 5 x 3 picture, with its expected size and the place where the pixel marked at
// top-down (1, 0) must land. A right turn, for example, sends (x, y) to (H - 1 - y, x) = (2, 1) in
// a 3 x 5 result.
struct TurnCase {
    const char* name;
    std::function<bool(RasterImage&)> op;
    uint32_t width, height;  // of the 5 x 3 picture afterwards
    uint32_t x, y;           // where the pixel marked at (1, 0) lands, top-down
};

const std::vector<TurnCase>& TurnCases() {
    // The list is built once, on first call. Its order fixes the case indices that the parameter
    // range below counts over, so the range end must match its eleven entries. Angles 270 and -90
    // must equal the left turn, 90.5 must give the exact right turn, and 360 must leave the pixel
    // in place.
    static const std::vector<TurnCase> cases = {
        {"FlipLeftRight", [](RasterImage& i) { return i.FlipLeftRight(true, true); }, 5, 3, 3, 0},
        {"FlipTopBottom", [](RasterImage& i) { return i.FlipTopBottom(true, true); }, 5, 3, 1, 2},
        {"Rotate90Right", [](RasterImage& i) { return i.Rotate90Right(); }, 3, 5, 2, 1},
        {"Rotate90Left", [](RasterImage& i) { return i.Rotate90Left(); }, 3, 5, 0, 3},
        {"Rotate180", [](RasterImage& i) { return i.Rotate180(); }, 5, 3, 3, 2},
        {"RotateByAngle90", [](RasterImage& i) { return i.RotateByAngle(90); }, 3, 5, 2, 1},
        {"RotateByAngleMinus90", [](RasterImage& i) { return i.RotateByAngle(-90); }, 3, 5, 0, 3},
        {"RotateByAngle270", [](RasterImage& i) { return i.RotateByAngle(270); }, 3, 5, 0, 3},
        {"RotateByAngle180", [](RasterImage& i) { return i.RotateByAngle(180); }, 5, 3, 3, 2},
        {"RotateByAngleNear90", [](RasterImage& i) { return i.RotateByAngle(90.5f); }, 3, 5, 2, 1},
        {"RotateByAngle360", [](RasterImage& i) { return i.RotateByAngle(360); }, 5, 3, 1, 0},
    };
    return cases;
}

// The parameters are the index into TurnCases and the bit depth.
class TurnTest : public testing::TestWithParam<std::tuple<size_t, uint32_t>> {};

TEST_P(TurnTest, MarkedPixelLandsWhereTheTurnTakesIt) {
    const TurnCase& c = TurnCases()[std::get<0>(GetParam())];
    const uint32_t bpp = std::get<1>(GetParam());
    RasterImage img(5, 3, bpp, kFormatBmp);
    // Palette index 1, the marker, is given the colour white at every palette depth.
    if (bpp != 24) img.SetPaletteColor(1, Rgb{255, 255, 255});
    Mark(img, 1, 0);
    ASSERT_TRUE(img.AlphaCreate());
    // The marked pixel's storage index is row Up(0) = 2 times width 5 plus column 1, which is 11.
    // Alpha 7 and a selection value there let the test follow both through the turn.
    img.Alpha()[Up(img, 0) * 5 + 1] = 7;
    ASSERT_TRUE(img.SelectionClear(0));
    img.SelectionMask()[Up(img, 0) * 5 + 1] = 255;
    // The box covers only the marked pixel: left 1, top 3, right 2, bottom 2, with right and top
    // one past it.
    img.SetSelectionBox(ImageBox{1, 3, 2, 2});

    ASSERT_TRUE(c.op(img)) << c.name;
    ASSERT_EQ(img.Width(), c.width) << c.name;
    ASSERT_EQ(img.Height(), c.height) << c.name;
    EXPECT_EQ(img.Bpp(), bpp);
    // Every pixel is checked, so a stray copy of the marker fails the test as well as a missing
    // one.
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x)
            EXPECT_EQ(IsMarked(img, x, y), x == c.x && y == c.y) << c.name << " at " << x << "," << y;
    // Alpha and selection travel with the pixel.
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.Alpha()[Up(img, c.y) * img.Width() + c.x], 7) << c.name;
    ASSERT_TRUE(img.HasSelection());
    EXPECT_TRUE(img.SelectionIsInside(c.x, Up(img, c.y))) << c.name;
    // The selection box must follow the single pixel to its new place, in stored rows counted from
    // the bottom.
    const ImageBox box = img.SelectionBox();
    EXPECT_EQ(box.left, static_cast<int32_t>(c.x));
    EXPECT_EQ(box.right, static_cast<int32_t>(c.x + 1));
    EXPECT_EQ(box.bottom, static_cast<int32_t>(Up(img, c.y)));
    EXPECT_EQ(box.top, static_cast<int32_t>(Up(img, c.y) + 1));
}

// Runs all eleven turns at 1, 4, 8 and 24 bits, 44 tests in all, with names such as
// Rotate90Right_8bit.
INSTANTIATE_TEST_SUITE_P(AllDepths, TurnTest,
                         testing::Combine(testing::Range<size_t>(0, 11), testing::Values(1u, 4u, 8u, 24u)),
                         [](const auto& info) {
                             return std::string(TurnCases()[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "bit";
                         });

// A 37 x 22 pattern, with one side odd and one even, must show exactly the same colours whether
// turned by the right-angle functions or by RotateByAngle, where positive angles match the right
// turn.
TEST(RotateByAngle, QuarterTurnsEqualTheExactTurnsOnAPattern) {
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        RasterImage img(37, 22, bpp, kFormatPng);
        FillPattern(img);
        RasterImage right(img), left(img), half(img);
        ASSERT_TRUE(right.Rotate90Right());
        ASSERT_TRUE(left.Rotate90Left());
        ASSERT_TRUE(half.Rotate180());
        RasterImage a(img), b(img), c(img);
        ASSERT_TRUE(a.RotateByAngle(90.0f));
        ASSERT_TRUE(b.RotateByAngle(-90.0f));
        ASSERT_TRUE(c.RotateByAngle(-180.0f));
        EXPECT_TRUE(SamePixels(a, right)) << bpp;
        EXPECT_TRUE(SamePixels(b, left)) << bpp;
        EXPECT_TRUE(SamePixels(c, half)) << bpp;
        // Turning back restores the picture exactly.
        ASSERT_TRUE(right.Rotate90Left());
        ASSERT_TRUE(half.Rotate180());
        EXPECT_TRUE(SamePixels(right, img)) << bpp;
        EXPECT_TRUE(SamePixels(half, img)) << bpp;
    }
}

TEST(RotateByAngle, RightAnglesAreExactOnlyWithinAQuarterPixel) {
    // A 400 x 300 picture: a corner 500 px from the origin moves 0.25 px at about 0.0286 degrees.
    RasterImage img(400, 300, 24, kFormatBmp);
    FillPattern(img);
    RasterImage exact(img);
    ASSERT_TRUE(exact.Rotate90Right());
    RasterImage near(img), far(img), kept(img);
    ASSERT_TRUE(near.RotateByAngle(90.02f));
    EXPECT_TRUE(SamePixels(near, exact));
    ASSERT_TRUE(far.RotateByAngle(90.05f));
    EXPECT_FALSE(SamePixels(far, exact));
    // At 90.05 degrees the small term no longer vanishes. Width: 400 * 0.00087 + 300 * 0.9999996
    // is about 300.35, rounded up to 301. Height: 400 * 0.9999996 + 300 * 0.00087 is about 400.26,
    // rounded up to 401.
    EXPECT_EQ(far.Width(), 301u);  // bounding box of the turned corners
    EXPECT_EQ(far.Height(), 401u);
    ASSERT_TRUE(kept.RotateByAngle(90.0f, true, true));  // keep-size never swaps the sides
    EXPECT_EQ(kept.Width(), 400u);
    EXPECT_EQ(kept.Height(), 300u);
}

// Intensity-weighted centre of the dark pixels (low blue: the paper is white, the fill blue), top-down.
void DarkCentre(const RasterImage& img, double& cx, double& cy) {
    // The weight is 255 minus blue, so white paper and the pure blue fill both weigh 0. Pixels
    // weighing under 64 are skipped, and partly dark edge pixels count in proportion. Pixel
    // centres sit at +0.5, and rows are flipped to top-down.
    double sum = 0, sx = 0, sy = 0;
    for (uint32_t y = 0; y < img.Height(); ++y)
        for (uint32_t x = 0; x < img.Width(); ++x) {
            const double weight = 255.0 - img.PixelColor(x, y).b;
            if (weight < 64) continue;
            sum += weight;
            sx += weight * (x + 0.5);
            sy += weight * (img.Height() - 1 - y + 0.5);
        }
    cx = sx / sum;
    cy = sy / sum;
}

TEST(RotateByAngle, SmallAngleMovesAPointToItsAnalyticPlace) {
    struct Row {
        float degrees;
        bool keepSize;
    };
    // Uses angles of both signs, one case with the canvas kept at its size, and one larger angle.
    for (const Row& r : {Row{3.0f, false}, Row{-3.0f, false}, Row{3.0f, true}, Row{-12.5f, false}}) {
        const uint32_t w = 301, h = 201;
        RasterImage img(w, h, 24, kFormatBmp);
        // The background colour fills the parts of the canvas the turned picture does not cover;
        // it is pure blue, so DarkCentre ignores it.
        img.SetBackgroundColor(Rgb{0, 0, 255});
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                img.SetPixelColor(x, y, Rgb{255, 255, 255});
        // A dark 4 x 4 blob centred at (252, 42) top-down.
        for (uint32_t y = 40; y < 44; ++y)
            for (uint32_t x = 250; x < 254; ++x)
                img.SetPixelColor(x, Up(img, y), Rgb{0, 0, 0});
        ASSERT_TRUE(img.RotateByAngle(r.degrees, true, r.keepSize));

        const double a = r.degrees * 3.14159265358979 / 180.0;
        // Without keep-size the canvas is the rounded-up bounding box. At 3 degrees, 301 * 0.99863
        // + 201 * 0.05234 = 311.1 gives 312 wide, and 301 * 0.05234 + 201 * 0.99863 = 216.5 gives
        // 217 high.
        const double nw = r.keepSize ? w : std::ceil(w * std::fabs(std::cos(a)) + h * std::fabs(std::sin(a)));
        const double nh = r.keepSize ? h : std::ceil(w * std::fabs(std::sin(a)) + h * std::fabs(std::cos(a)));
        ASSERT_EQ(img.Width(), nw);
        ASSERT_EQ(img.Height(), nh);
        // Clockwise on screen: with y pointing down that is the usual rotation matrix.
        const double dx = 252 - w / 2.0, dy = 42 - h / 2.0;
        const double ex = std::cos(a) * dx - std::sin(a) * dy + nw / 2.0;
        const double ey = std::sin(a) * dx + std::cos(a) * dy + nh / 2.0;
        double cx, cy;
        DarkCentre(img, cx, cy);
        // One pixel of tolerance covers the resampling blur at the blob's edges.
        EXPECT_NEAR(cx, ex, 1.0) << r.degrees;
        EXPECT_NEAR(cy, ey, 1.0) << r.degrees;
        if (!r.keepSize) {  // the corners of the enlarged canvas lie outside the picture
            EXPECT_EQ(img.PixelColor(0, 0), (Rgb{0, 0, 255}));
            EXPECT_EQ(img.PixelColor(img.Width() - 1, img.Height() - 1), (Rgb{0, 0, 255}));
        }
        // The picture centre stays at the canvas centre, far from the blob, so it must remain
        // white.
        EXPECT_EQ(img.PixelColor(img.Width() / 2, img.Height() / 2), (Rgb{255, 255, 255}));
    }
}

TEST(RotateByAngle, EveryPixelIsTheBilinearMixOfItsFourSourceNeighbours) {
    // Noise, so that a pixel taken from the wrong neighbours or filled where it should be mixed (or mixed
    // where it should be filled) is far off. The reference works in double precision; the turn quantises
    // positions and weights to 1/256 of a pixel, worth at most 2 levels here. Grey and colour pictures are
    // interpolated by value; 1- and 4-bit pictures are turned in colour and mapped back to their palette,
    // so there each pixel must be the palette entry nearest to the mix (within those 2 levels). Widths of
    // 8 pixels and more also take the processor's wide paths along the rows.
    struct Row {
        uint32_t w, h, bpp;
        float degrees;
        bool keepSize;
    };
    const Row rows[] = {
        {37, 23, 24, 7.0f, false},   {37, 23, 8, -7.0f, false},   {64, 40, 24, 1.3f, true},
        {64, 40, 8, 33.0f, false},   {5, 90, 24, -61.0f, false},  {90, 5, 8, 100.0f, false},
        {2, 2, 24, 45.0f, false},    {1, 7, 8, 20.0f, true},      {101, 77, 24, -170.0f, false},
        {64, 40, 24, 0.0f, false},   {64, 40, 24, 0.05f, true},   {64, 40, 8, -0.05f, true},
        {101, 77, 24, 89.7f, false}, {101, 77, 8, -90.6f, false}, {77, 101, 24, -0.4f, false},
        {331, 45, 24, -2.3f, false}, {53, 31, 4, 11.0f, false},   {53, 31, 4, -89.4f, false},
        {53, 31, 1, -3.0f, false},   {53, 31, 1, 0.0f, false},
    };
    for (const Row& r : rows) {
        RasterImage img(r.w, r.h, r.bpp, kFormatBmp);
        // Each size gets its own seed, and each step of the linear congruential sequence yields
        // its top byte.
        uint32_t seed = r.w * 31 + r.h;
        auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
        if (r.bpp != 24) img.SetGrayPalette();
        for (uint32_t y = 0; y < r.h; ++y)
            for (uint32_t x = 0; x < r.w; ++x)
                if (r.bpp == 24)
                    img.SetPixelColor(x, y, Rgb{next(), next(), next()});
                else
                    img.SetPixelIndex(x, y, static_cast<uint8_t>(next() % img.NumColors()));
        img.SetBackgroundColor(Rgb{10, 200, 30});
        // Index 77 exists only at 8 bits; the 1- and 4-bit pictures use index 1 instead.
        const int backgroundIndex = r.bpp == 8 ? 77 : 1;  // palette pictures fill with their entry
        img.SetBackgroundIndex(backgroundIndex);
        const RasterImage src(img);
        ASSERT_TRUE(img.RotateByAngle(r.degrees, true, r.keepSize));
        ASSERT_EQ(img.Bpp(), r.bpp);
        // For palette depths the expected fill is the colour of the background entry, not the
        // background colour set above.
        const Rgb background = r.bpp == 24 ? Rgb{10, 200, 30} : src.PaletteColor(backgroundIndex);

        const double a = r.degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
        const double nw = img.Width(), nh = img.Height();
        int worst = 0;
        for (uint32_t y = 0; y < img.Height(); ++y) {
            for (uint32_t x = 0; x < img.Width(); ++x) {
                // Rows count from the bottom: the inverse turn is anticlockwise in these coordinates.
                const double dx = x + 0.5 - nw / 2, dy = y + 0.5 - nh / 2;
                const double sx = c * dx - s * dy + r.w / 2.0 - 0.5, sy = s * dx + c * dy + r.h / 2.0 - 0.5;
                // The floor gives the lower-left of the four neighbours and the fractions give
                // their weights: sx 3.25 gives x0 3 and fx 0.25, so column 3 weighs 0.75 and
                // column 4 weighs 0.25.
                const double x0 = std::floor(sx), y0 = std::floor(sy), fx = sx - x0, fy = sy - y0;
                double mix[3] = {};
                // Bit 0 of k picks the right-hand neighbour and bit 1 the upper one; the four
                // weights sum to 1.
                for (int k = 0; k < 4; ++k) {
                    const double nx = x0 + (k & 1), ny = y0 + (k >> 1);
                    const double weight = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                    // Neighbours outside the source add the background colour, so pixels along the
                    // picture's edge blend into the fill.
                    const Rgb v =
                        src.IsInside(static_cast<int64_t>(nx), static_cast<int64_t>(ny)) && nx >= 0 && ny >= 0
                            ? src.PixelColor(static_cast<int64_t>(nx), static_cast<int64_t>(ny))
                            : background;
                    mix[0] += weight * v.r;
                    mix[1] += weight * v.g;
                    mix[2] += weight * v.b;
                }
                // The distance is the largest difference over the three components.
                auto off = [&mix](Rgb v) {
                    return std::max(
                        {std::fabs(mix[0] - v.r), std::fabs(mix[1] - v.g), std::fabs(mix[2] - v.b)});
                };
                double nearest = off(img.PixelColor(x, y));  // grey and colour: the value itself
                // Subtracting the best entry's distance measures only how much worse the chosen
                // entry is than the nearest possible one, so a mix that no entry matches well does
                // not count against the turn.
                if (r.bpp < 8) {  // how much farther than the nearest entry the chosen one is
                    double best = 1e9;
                    for (uint32_t i = 0; i < img.NumColors(); ++i)
                        best = std::min(best, off(img.PaletteColor(static_cast<uint8_t>(i))));
                    nearest -= best;
                }
                // Keeps the largest rounded error over the whole picture.
                worst = std::max(worst, static_cast<int>(std::lround(nearest)));
            }
        }
        EXPECT_LE(worst, 2) << r.w << "x" << r.h << "x" << r.bpp << " turned " << r.degrees;
    }
}

TEST(RotateByAngle, PaletteImagesKeepTheirDepthAndPalette) {
    // 8-bit grey is interpolated by value; other palettes are turned in colour and mapped back.
    for (uint32_t bpp : {1u, 4u, 8u}) {
        RasterImage img(60, 40, bpp, kFormatTiff);
        img.SetGrayPalette();
        // The highest index is used for the paper and the background, and index 0 for the dark
        // band, columns 20 to 39.
        const uint8_t white = static_cast<uint8_t>(img.NumColors() - 1);
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 60; ++x)
                img.SetPixelIndex(x, y, (x >= 20 && x < 40) ? 0 : white);
        img.SetBackgroundIndex(white);
        const RasterImage before(img);
        ASSERT_TRUE(img.RotateByAngle(10.0f));
        EXPECT_EQ(img.Bpp(), bpp);
        EXPECT_EQ(img.PaletteColor(white), before.PaletteColor(white));
        EXPECT_EQ(img.PixelIndex(0, 0), white) << bpp;                                    // background
        EXPECT_EQ(img.PixelIndex(img.Width() / 2, img.Height() / 2), 0) << bpp;           // the dark band
        EXPECT_EQ(img.PixelIndex(img.Width() / 2 + 20, img.Height() / 2), white) << bpp;  // paper
    }
}

TEST(RotateByAngle, AlphaTurnsWithThePictureAndWhatComesInIsTransparent) {
    RasterImage img(80, 60, 24, kFormatPng);
    ASSERT_TRUE(img.AlphaCreate());
    // Every pixel is selected, so the test can check that the whole selection is gone after the
    // turn.
    ASSERT_TRUE(img.SelectionClear(255));
    ASSERT_TRUE(img.RotateByAngle(20.0f));
    ASSERT_TRUE(img.HasAlpha());
    const uint32_t w = img.Width(), h = img.Height();
    EXPECT_EQ(img.Alpha()[0], 0);  // a corner of the canvas
    // Row h - 1 times w plus w - 1 is the last pixel, the corner opposite index 0; the product is
    // formed in size_t.
    EXPECT_EQ(img.Alpha()[size_t{h - 1} * w + w - 1], 0);
    EXPECT_EQ(img.Alpha()[size_t{h / 2} * w + w / 2], 255);  // the middle of the picture
    EXPECT_FALSE(img.HasSelection());                        // a turned selection is dropped
}

// A NaN angle must fail with a non-empty message and leave every pixel as it was; a
// default-constructed image must fail too.
TEST(RotateByAngle, RefusesANonFiniteAngleAndLeavesTheImage) {
    RasterImage img(10, 10, 24, kFormatBmp);
    FillPattern(img);
    const RasterImage before(img);
    EXPECT_FALSE(img.RotateByAngle(std::nanf("")));
    EXPECT_STRNE(img.LastError(), "");
    EXPECT_TRUE(SamePixels(img, before));
    RasterImage invalid;
    EXPECT_FALSE(invalid.RotateByAngle(5.0f));
}

// Arguments are left, top, right, bottom in top-down coordinates, with right and bottom one past
// the last pixel kept, so the cut is r - l wide. For example, 5, 100, 100, 4 clamps right to 33
// and bottom to 21 and swaps top and bottom, leaving 28 x 17 from (5, 4).
TEST(CropTo, ClampsOrdersAndCopiesTheRectangle) {
    struct Row {
        long left, top, right, bottom;
        long l, t, r, b;  // the rectangle actually cut, top-down
    };
    const Row rows[] = {
        {3, 2, 20, 9, 3, 2, 20, 9},      // inside
        {20, 9, 3, 2, 3, 2, 20, 9},      // either order
        {-5, -7, 11, 6, 0, 0, 11, 6},    // clamped to the image
        {5, 100, 100, 4, 5, 4, 33, 21},  // clamped and reordered
        {1, 1, 2, 2, 1, 1, 2, 2},        // one pixel
        {0, 0, 33, 21, 0, 0, 33, 21},    // whole image
    };
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        for (const Row& r : rows) {
            RasterImage img(33, 21, bpp, kFormatPng);
            FillPattern(img);
            // Background, resolution and palette are set first so the test can check that the crop
            // carries them over.
            img.SetBackgroundIndex(1);
            img.SetBackgroundColor(Rgb{1, 2, 3});
            img.SetXDpi(200);
            const RasterImage src(img);
            ASSERT_TRUE(img.CropTo(r.left, r.top, r.right, r.bottom)) << bpp;
            ASSERT_EQ(img.Width(), static_cast<uint32_t>(r.r - r.l));
            ASSERT_EQ(img.Height(), static_cast<uint32_t>(r.b - r.t));
            EXPECT_EQ(img.Bpp(), bpp);
            EXPECT_EQ(img.Format(), kFormatPng);
            EXPECT_EQ(img.BackgroundIndex(), 1);
            EXPECT_EQ(img.BackgroundColor(), (Rgb{1, 2, 3}));
            EXPECT_EQ(img.XDpi(), 200);
            EXPECT_EQ(img.NumColors(), src.NumColors());
            for (uint32_t i = 0; i < src.NumColors(); ++i)
                EXPECT_EQ(img.PaletteColor(i), src.PaletteColor(i));
            // Pixel (x, y) of the crop must show the source colour at (l + x, t + y), both taken
            // top-down.
            for (uint32_t y = 0; y < img.Height(); ++y)
                for (uint32_t x = 0; x < img.Width(); ++x)
                    ASSERT_EQ(img.PixelColor(x, Up(img, y)), src.PixelColor(r.l + x, Up(src, r.t + y)))
                        << bpp << " bit, crop " << r.left << "," << r.top << " pixel " << x << "," << y;
        }
    }
}

TEST(CropTo, EmptyRectangleFailsWithoutAMessageAndKeepsTheImage) {
    // Each rectangle is empty after clamping: zero width, zero height, wholly right of the 33
    // columns, wholly above and left of the image, and wholly below the 21 rows.
    const long rows[][4] = {{5, 5, 5, 9}, {2, 7, 9, 7}, {40, 0, 50, 10}, {-9, -9, -1, -1}, {0, 30, 10, 40}};
    for (const auto& r : rows) {
        RasterImage img(33, 21, 8, kFormatBmp);
        FillPattern(img);
        // An earlier message is set so the test can tell that a failed crop leaves it in place
        // instead of writing one of its own.
        img.SetLastError("earlier");
        const RasterImage before(img);
        EXPECT_FALSE(img.CropTo(r[0], r[1], r[2], r[3]));
        EXPECT_STREQ(img.LastError(), "earlier");
        EXPECT_TRUE(SamePixels(img, before));
    }
}

TEST(CropTo, CutsTheSelectionAndAlphaWithThePicture) {
    RasterImage img(10, 10, 24, kFormatBmp);
    ASSERT_TRUE(img.AlphaCreate());
    ASSERT_TRUE(img.SelectionClear(0));
    img.Alpha()[Up(img, 4) * 10 + 6] = 9;  // (6, 4) top-down
    img.SelectionMask()[Up(img, 4) * 10 + 6] = 1;
    // The crop keeps columns 5 to 7 and rows 3 to 7, a 3 x 5 image, so (6, 4) moves to (1, 1),
    // which is stored row Up(1) = 3.
    ASSERT_TRUE(img.CropTo(5, 3, 8, 8));  // (6, 4) becomes (1, 1)
    // Alpha rows are 3 wide after the crop.
    EXPECT_EQ(img.Alpha()[Up(img, 1) * 3 + 1], 9);
    EXPECT_TRUE(img.SelectionIsInside(1, Up(img, 1)));
    EXPECT_EQ(img.SelectionBox().left, 1);
    EXPECT_EQ(img.SelectionBox().bottom, static_cast<int32_t>(Up(img, 1)));
}

}  // namespace
