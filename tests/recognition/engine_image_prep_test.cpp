// Making the engine image of an image object: row order, pixel values by depth and palette, clamping.
#include <gtest/gtest.h>

#include <vector>

#include "engine_image_prep.h"
#include "raster_image.h"

namespace velloc {
namespace {

// The engine image's pixels, top row first.
std::vector<std::vector<int>> Pixels(const KV_Image* image) {
    // Copies width bytes from each row, one byte per pixel, top row first as the engine stores
    // them.
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < image->height; ++y)
        rows.emplace_back(image->rows[y], image->rows[y] + image->width);
    return rows;
}

// PrepareEngineImage returns null on failure and fills error and code. The destructor frees the
// image only when one was made.
struct Prepared {
    KV_Image* image = nullptr;
    std::string error;
    int code = 0;
    Prepared(const RasterImage& source, PixelRect rect) {
        image = PrepareEngineImage(DefaultEngineApi(), source, rect, error, code);
    }
    ~Prepared() {
        if (image) KV_freeImage(0, &image);
    }
};

// A 4 x 3 grey image whose picture rows (top first) hold 10.., 20.., 30..
RasterImage GreyRamp() {
    // An 8-bit image with a grey palette, so each stored index equals its grey level.
    RasterImage image(4, 3, 8, kFormatBmp);
    image.SetGrayPalette();
    // Stored rows are bottom first, so picture row top is stored row 2 - top. The top picture row
    // holds 10, 11, 12, 13.
    for (uint32_t top = 0; top < 3; ++top)
        for (uint32_t x = 0; x < 4; ++x)
            image.Row(2 - top)[x] = static_cast<uint8_t>(10 * (top + 1) + x);
    return image;
}

TEST(PrepareEngineImage, PutsThePicturesTopRowFirstAndClampsTheRectangle) {
    const RasterImage ramp = GreyRamp();
    struct Case {
        PixelRect rect;
        std::vector<std::vector<int>> expected;
    };
    // Rectangles are left, top, right, bottom, with right and bottom exclusive. {1, 1, 3, 3} gives
    // columns 1 and 2 of rows 1 and 2, that is 21 22 and 31 32, while {-5, -2, 2, 1} is clamped to
    // {0, 0, 2, 1}, giving only 10 11.
    const Case cases[] = {
        {{0, 0, 4, 3}, {{10, 11, 12, 13}, {20, 21, 22, 23}, {30, 31, 32, 33}}},
        {{1, 1, 3, 3}, {{21, 22}, {31, 32}}},
        {{-5, -2, 2, 1}, {{10, 11}}},            // left and top raised to 0
        {{2, 1, 99, 99}, {{22, 23}, {32, 33}}},  // right and bottom lowered to the size
    };
    for (const Case& c : cases) {
        Prepared p(ramp, c.rect);
        ASSERT_NE(p.image, nullptr) << p.error;
        EXPECT_EQ(Pixels(p.image), c.expected);
        // The prepared image's own rectangle always covers all of it, from 0 to width - 1 and
        // height - 1.
        EXPECT_EQ(p.image->left, 0);
        EXPECT_EQ(p.image->top, 0);
        EXPECT_EQ(p.image->right, p.image->width - 1);
        EXPECT_EQ(p.image->bottom, p.image->height - 1);
    }
}

TEST(PrepareEngineImage, OneBitPixelsBecomeBlackOrWhiteByTheirPaletteColour) {
    // Picture row 0: bits 1 0 1 1 0 0 0 0 1 (9 pixels, most significant bit first).
    for (bool setIsBlack : {true, false}) {
        RasterImage image(9, 1, 1, kFormatBmp);
        // The palette index that is black swaps between passes, so the result must follow the
        // palette colour and not the bit value.
        image.SetPaletteColor(setIsBlack ? 1 : 0, Rgb{0, 0, 0});
        image.SetPaletteColor(setIsBlack ? 0 : 1, Rgb{255, 255, 255});
        // Nine pixels take two bytes, and the ninth is the top bit of the second byte.
        image.Row(0)[0] = 0xB0;
        image.Row(0)[1] = 0x80;
        Prepared p(image, {0, 0, 9, 1});
        ASSERT_NE(p.image, nullptr) << p.error;
        const int ink = 0, paper = 255;
        // s is the value expected for a set bit, and c for a clear one.
        const int s = setIsBlack ? ink : paper, c = setIsBlack ? paper : ink;
        EXPECT_EQ(Pixels(p.image), (std::vector<std::vector<int>>{{s, c, s, s, c, c, c, c, s}}))
            << setIsBlack;
    }
}

TEST(PrepareEngineImage, ColourPaletteIndicesBecomeTheirGrey) {
    RasterImage image(3, 1, 8, kFormatBmp);
    image.SetPaletteColor(0, Rgb{255, 255, 255});
    image.SetPaletteColor(1, Rgb{255, 0, 0});
    image.SetPaletteColor(2, Rgb{0, 0, 0});
    image.Row(0)[0] = 2;
    image.Row(0)[1] = 0;
    image.Row(0)[2] = 1;
    Prepared p(image, {0, 0, 3, 1});
    ASSERT_NE(p.image, nullptr) << p.error;
    // White gives 255, black 0, and pure red 76, which matches the common 0.299 red weight of
    // luminance: 0.299 x 255 = 76.2.
    EXPECT_EQ(Pixels(p.image), (std::vector<std::vector<int>>{{0, 255, 76}}));
}

TEST(PrepareEngineImage, RefusesEmptyRectanglesAndOtherDepthsWithoutAskingTheEngine) {
    const RasterImage ramp = GreyRamp();
    // Each rectangle holds no pixel after clamping to 4 x 3. They start at the right edge, have
    // zero width, have right left of left, or lie wholly at negative positions.
    for (PixelRect rect :
         {PixelRect{4, 0, 9, 3}, PixelRect{0, 0, 0, 3}, PixelRect{2, 2, 1, 3}, PixelRect{-9, -9, -1, -1}}) {
        Prepared p(ramp, rect);
        EXPECT_EQ(p.image, nullptr);
        EXPECT_EQ(p.code, KV_ERR_IMAGE_SIZE);
        EXPECT_NE(p.error.find("holds no pixel of the 4 x 3 image"), std::string::npos) << p.error;
    }
    // 4-bit and 24-bit images are refused with KV_ERR_IMAGE, and the message names the depth that
    // was given.
    for (uint32_t bpp : {4u, 24u}) {
        RasterImage image(4, 4, bpp, kFormatBmp);
        Prepared p(image, {0, 0, 4, 4});
        EXPECT_EQ(p.image, nullptr);
        EXPECT_EQ(p.code, KV_ERR_IMAGE);
        EXPECT_NE(p.error.find("not " + std::to_string(bpp)), std::string::npos) << p.error;
    }
}

}  // namespace
}  // namespace velloc
