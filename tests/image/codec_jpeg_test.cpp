// JPEG specifics: CMYK and YCCK files (Adobe's inverted inks), density units, and the parameters the
// encoder writes (read back with libjpeg itself).
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

// Settings for one libjpeg-written file: the colour space of the samples passed in, the space
// stored in the file, the sample count per pixel, and the JFIF density unit (0 none, 1 per inch, 2
// per cm) with its two values.
struct Written {
    J_COLOR_SPACE input;
    J_COLOR_SPACE stored;
    int components;
    UINT8 densityUnit;
    UINT16 xDensity, yDensity;
};

// A flat picture of one sample tuple, written with libjpeg at quality 100.
void WriteFlatJpeg(const std::string& path, const Written& w, const std::vector<JSAMPLE>& sample) {
    // With the standard error manager, a libjpeg error ends the process instead of returning here.
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // In a void helper, ASSERT returns only from the helper; the caller still goes on to load
    // whatever lies at path.
    ASSERT_NE(f, nullptr);
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 24;
    c.image_height = 16;
    c.input_components = w.components;
    c.in_color_space = w.input;
    // jpeg_set_defaults picks its settings from in_color_space, so that field must be set before
    // the call; jpeg_set_colorspace then chooses what is stored, for example CMYK samples stored
    // as YCCK.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, w.stored);
    jpeg_set_quality(&c, 100, TRUE);
    // jpeg_set_colorspace turns the JFIF header off for CMYK and YCCK, so it is forced back on
    // afterwards, so that even those files carry the density fields.
    c.write_JFIF_header = TRUE;
    c.density_unit = w.densityUnit;
    c.X_density = w.xDensity;
    c.Y_density = w.yDensity;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row;
    // One row repeats the tuple 24 times, and the same row is written for all 16 lines.
    for (int x = 0; x < 24; ++x)
        row.insert(row.end(), sample.begin(), sample.end());
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// With a per-cm unit, 118 x 2.54 = 299.7 and 59 x 2.54 = 149.9 give 300 and 150 dpi, while a
// unitless density gives 96. The expected CMYK colours follow stored ink times stored black / 255:
// 255 x 128 / 255 = 128 for half black.
TEST(JpegDecode, ColourSpacesAndDensityUnits) {
    struct Row {
        const char* name;
        Written written;
        std::vector<JSAMPLE> sample;
        Rgb expected;
        uint32_t bpp;
        int32_t xDpi, yDpi;
    };
    // libjpeg marks CMYK files with Adobe's marker, whose inks are stored inverted (255 = no ink): red is
    // cyan 0, magenta and yellow full, black none, stored as (255, 0, 0, 255).
    const Row rows[] = {
        {"rgb, dots per inch",
         {JCS_RGB, JCS_YCbCr, 3, 1, 300, 150},
         {200, 120, 40},
         {200, 120, 40},
         24,
         300,
         150},
        {"grey, dots per cm", {JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 2, 118, 59}, {77}, {77, 77, 77}, 8, 300, 150},
        {"cmyk red, no unit", {JCS_CMYK, JCS_CMYK, 4, 0, 1, 1}, {255, 0, 0, 255}, {255, 0, 0}, 24, 96, 96},
        {"ycck blue-ish", {JCS_CMYK, JCS_YCCK, 4, 0, 1, 1}, {55, 155, 255, 255}, {55, 155, 255}, 24, 96, 96},
        {"cmyk half black",
         {JCS_CMYK, JCS_CMYK, 4, 0, 1, 1},
         {255, 255, 255, 128},
         {128, 128, 128},
         24,
         96,
         96},
    };
    test::ScratchDir dir;
    for (const Row& r : rows) {
        const std::string path = dir.Path("in.jpg");
        WriteFlatJpeg(path, r.written, r.sample);
        RasterImage img;
        ASSERT_TRUE(img.Load(path, kFormatJpeg)) << r.name << ": " << img.LastError();
        EXPECT_EQ(img.Bpp(), r.bpp) << r.name;
        if (r.bpp == 8) {
            EXPECT_TRUE(img.IsGrayScale()) << r.name;
        }
        EXPECT_EQ(img.XDpi(), r.xDpi) << r.name;
        EXPECT_EQ(img.YDpi(), r.yDpi) << r.name;
        // The centre of the flat 24 x 16 picture, away from block edges.
        const Rgb c = img.PixelColor(12, 8);
        EXPECT_NEAR(c.r, r.expected.r, 3) << r.name;
        EXPECT_NEAR(c.g, r.expected.g, 3) << r.name;
        EXPECT_NEAR(c.b, r.expected.b, 3) << r.name;
    }
}

TEST(JpegEncode, WritesQualityChromaSubsamplingAndDensity) {
    struct Row {
        uint32_t bpp;
        Pattern pattern;
        int components;
    };
    test::ScratchDir dir;
    for (const Row& r : {Row{24, Pattern::kColour, 3}, Row{8, Pattern::kGreyPalette, 1}}) {
        RasterImage img = test::MakePatternImage(40, 30, r.bpp, r.pattern);
        img.SetXDpi(300);
        img.SetYDpi(200);
        ASSERT_TRUE(img.Save(dir.Path("out.jpg"), kFormatJpeg));
        jpeg_decompress_struct d;
        jpeg_error_mgr e;
        d.err = jpeg_std_error(&e);
        jpeg_create_decompress(&d);
        std::FILE* f = std::fopen(dir.Path("out.jpg").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        jpeg_stdio_src(&d, f);
        // The header read stops before the first scan, which is enough to see the density, the
        // sampling factors and the quantisation tables.
        ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
        EXPECT_EQ(d.num_components, r.components);
        EXPECT_EQ(d.density_unit, 1);
        EXPECT_EQ(d.X_density, 300);
        EXPECT_EQ(d.Y_density, 200);
        if (r.components == 3) {
            EXPECT_EQ(d.jpeg_color_space, JCS_YCbCr);
            // Luma sampled 2 x 2 and both chroma components 1 x 1 is 4:2:0 subsampling.
            EXPECT_EQ(d.comp_info[0].h_samp_factor, 2);
            EXPECT_EQ(d.comp_info[0].v_samp_factor, 2);
            for (int i = 1; i < 3; ++i) {
                EXPECT_EQ(d.comp_info[i].h_samp_factor, 1);
                EXPECT_EQ(d.comp_info[i].v_samp_factor, 1);
            }
        }
        // Quality 90: the first entry of the luminance table that libjpeg scales from 16 is 3.
        ASSERT_NE(d.quant_tbl_ptrs[0], nullptr);
        // libjpeg scales quality 90 to 200 - 2 x 90 = 20 percent, and (16 x 20 + 50) / 100 = 3 in
        // integer division.
        EXPECT_EQ(d.quant_tbl_ptrs[0]->quantval[0], 3);
        jpeg_destroy_decompress(&d);
        std::fclose(f);
    }
}

}  // namespace
