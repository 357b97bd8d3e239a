/*
 * Checks the raster image record: Create rounds the asked bit depth, pads rows and sizes the
 * palette, and refuses empty or over-limit sizes with a stored error. Pixel rows are addressed
 * bottom-up with blue stored first, and copies do not share pixels or settings. The selection
 * mask's box and inside test are covered, and so is how file names map to format codes under the
 * two naming rules.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "raster_image.h"

using namespace velloc;

TEST(RasterImageRecord, CreateNormalisesDepthAndComputesStride) {
    struct Row {
        uint32_t width, askedBpp, bpp, stride, colours;
    };
    // Stride is the row's bits rounded up to a multiple of 4 bytes. At 1 bit, 100 pixels are 13
    // bytes, padded to 16; at 4 bits they are 50, padded to 52; 1 pixel at 24 bits is 3, padded to
    // 4. Asked depths round up to 1, 4, 8 or 24, and 32 drops to 24. The palette has 2^bpp entries
    // up to 8 bits and none above. TotalSize is a 40-byte header, 4 bytes per palette entry and
    // the one row.
    const Row rows[] = {
        {100, 1, 1, 16, 2},    {100, 0, 1, 16, 2},    {100, 3, 4, 52, 16},   {100, 5, 8, 100, 256},
        {100, 8, 8, 100, 256}, {100, 24, 24, 300, 0}, {100, 32, 24, 300, 0}, {1, 24, 24, 4, 0},
    };
    for (const Row& r : rows) {
        RasterImage img;
        ASSERT_NE(img.Create(r.width, 1, r.askedBpp, kFormatBmp), nullptr) << r.askedBpp;
        EXPECT_EQ(img.Bpp(), r.bpp);
        EXPECT_EQ(img.Stride(), r.stride) << r.askedBpp;
        EXPECT_EQ(img.NumColors(), r.colours);
        EXPECT_EQ(img.TotalSize(), 40u + 4u * r.colours + r.stride);
    }
}

TEST(RasterImageRecord, CreateRejectsEmptyAndOversizedImages) {
    RasterImage img;
    EXPECT_EQ(img.Create(0, 10, 24, kFormatBmp), nullptr);
    EXPECT_STREQ(img.LastError(), "RasterImage::Create : width and height must be greater than zero");
    EXPECT_FALSE(img.IsValid());
    // 256 MB of padded rows is the most allowed; one pixel more is refused.
    EXPECT_FALSE(ImageSizeAllowed(0x10000001, 1, 8));
    EXPECT_TRUE(ImageSizeAllowed(0x10000000, 1, 8));
    EXPECT_FALSE(ImageSizeAllowed(0xFFFFFFFF, 0xFFFFFFFF, 24));  // would overflow 64 bits
    // At 24 bits, 70000 pixels make 210000-byte rows, so 70000 rows are 14.7e9 bytes, about
    // 14019.01 MB; the message shows this as 14020.
    EXPECT_EQ(img.Create(70000, 70000, 24, kFormatBmp), nullptr);
    EXPECT_STREQ(img.LastError(),
                 "Image Memory exceeded: 70000 x 70000 pixels need 14020 MB, more than 256 MB");
}

TEST(RasterImageRecord, RowsCountFromTheBottomAndCopiesAreDeep) {
    RasterImage img(3, 2, 24, kFormatPng);
    img.SetPixelColor(0, 0, Rgb{1, 2, 3});
    EXPECT_EQ(img.Row(0)[0], 3);  // blue first
    EXPECT_EQ(img.Row(2), nullptr);
    img.SelectionClear(255);
    img.SetXDpi(300);
    RasterImage copy(img);
    img.SetPixelColor(0, 0, Rgb{9, 9, 9});
    EXPECT_EQ(copy.PixelColor(0, 0), (Rgb{1, 2, 3}));
    EXPECT_TRUE(copy.HasSelection());
    EXPECT_EQ(copy.XDpi(), 300);
    // 300 dpi is 11811 pixels per metre (300 / 0.0254 = 11811.02), so the copied header keeps step
    // with XDpi.
    EXPECT_EQ(copy.Header().xPelsPerMeter, 11811);
    EXPECT_EQ(copy.Format(), kFormatPng);
    copy = copy;  // self-assignment keeps the image
    EXPECT_TRUE(copy.IsValid());
}

TEST(RasterImageRecord, SelectionBoxes) {
    RasterImage img(4, 3, 8, kFormatBmp);
    const ImageBox empty = img.SelectionBox();
    // With no mask the box starts at the far corner: left is at the width and bottom at the
    // height. A full mask set by SelectionClear(1) gives the whole image, with top 3 and right 4.
    EXPECT_EQ(empty.left, 4);
    EXPECT_EQ(empty.bottom, 3);
    EXPECT_TRUE(img.SelectionIsInside(1, 1));  // no mask: everything is inside
    img.SelectionClear(1);
    EXPECT_EQ(img.SelectionBox().top, 3);
    EXPECT_EQ(img.SelectionBox().right, 4);
    img.SelectionClear(0);
    EXPECT_FALSE(img.SelectionIsInside(1, 1));
    img.SelectionDelete();
    EXPECT_TRUE(img.SelectionIsInside(1, 1));
}

TEST(ImageFormatRules, ThreeLetterAndDocumentRules) {
    struct Row {
        const char* name;
        uint32_t threeLetter, document;
    };
    // The three-letter rule reads only the first three letters after the dot, in any case, so bmpx
    // counts as bmp and jpe, jpeg and jfif all give 3. The document rule matches whole endings,
    // even with no dot (xbmp), so jpe and jfif give 0.
    const Row rows[] = {
        {"a.bmp", 1, 1},  {"a.JPG", 3, 3},  {"a.jpeg", 3, 3},    {"a.jpe", 3, 0}, {"a.jfif", 3, 0},
        {"a.png", 4, 4},  {"a.TIFF", 6, 6}, {"a.tif", 6, 6},     {"a.gif", 0, 0}, {"noext", 0, 0},
        {"a.bmpx", 1, 0}, {"xbmp", 0, 1},   {"dir.jpg/x", 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FormatByThreeLetterRule(std::string_view(r.name)), r.threeLetter) << r.name;
        EXPECT_EQ(FormatByDocumentRule(std::string_view(r.name)), r.document) << r.name;
    }
}
