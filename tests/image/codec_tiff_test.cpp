// TIFF specifics: the tags and samples written (read back with libtiff itself) and the layouts read
// (files written here with libtiff in every layout the reader must handle).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "raster_image.h"

using namespace velloc;
using velloc::test::Pattern;

namespace {

// Deleter for TiffPtr: the file is closed when the pointer leaves scope, also when an ASSERT ends
// the test early.
struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Warnings are silenced. An empty pointer comes back when TIFFOpen fails, which callers check with
// ASSERT_TRUE.
TiffPtr OpenTiff(const std::string& path, const char* mode) {
    TIFFSetWarningHandler(nullptr);
    return TiffPtr(TIFFOpen(path.c_str(), mode));
}

// TIFFGetField is false for a tag the file lacks, and fallback is returned then. A fallback unlike
// the expected value thus requires the tag, as 99 does for SUBFILETYPE and 0 does for ORIENTATION.
// COMPRESSION_NONE as fallback also accepts a file with no compression tag.
template <typename T>
T Field(TIFF* t, ttag_t tag, T fallback = T{}) {
    T v = fallback;
    return TIFFGetField(t, tag, &v) ? v : fallback;
}

// Each row saves one depth and pattern and checks with libtiff what the writer chose. The 4-bit
// grey ramp spans black to white and is written as min-is-black; the dark greys 0 to 15 need a
// palette.
TEST(TiffWrite, TagsFollowTheDepthAndPalette) {
    struct Row {
        const char* name;
        uint32_t bpp;
        Pattern pattern;
        uint16_t photometric;
        uint16_t bitsPerSample;
        uint16_t samples;
    };
    const Row rows[] = {
        {"1 bit", 1, Pattern::kBlackWhite, PHOTOMETRIC_MINISWHITE, 1, 1},
        {"4-bit grey ramp", 4, Pattern::kGreyRamp, PHOTOMETRIC_MINISBLACK, 4, 1},
        {"4-bit dark greys", 4, Pattern::kGreyPalette, PHOTOMETRIC_PALETTE, 4, 1},
        {"4-bit colour", 4, Pattern::kColourPalette, PHOTOMETRIC_PALETTE, 4, 1},
        {"8-bit grey", 8, Pattern::kGreyPalette, PHOTOMETRIC_MINISBLACK, 8, 1},
        {"8-bit colour", 8, Pattern::kColourPalette, PHOTOMETRIC_PALETTE, 8, 1},
        {"24 bit", 24, Pattern::kColour, PHOTOMETRIC_RGB, 8, 3},
    };
    test::ScratchDir dir;
    for (const Row& r : rows) {
        RasterImage img = test::MakePatternImage(21, 9, r.bpp, r.pattern);
        img.SetXDpi(150);
        img.SetYDpi(0);  // stands for 96
        // Every row overwrites the same file, so each check reads what that row just saved.
        const std::string path = dir.Path("w.tif");
        ASSERT_TRUE(img.Save(path, kFormatTiff)) << r.name << ": " << img.LastError();
        TiffPtr t = OpenTiff(path, "r");
        ASSERT_TRUE(t) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_PHOTOMETRIC), r.photometric) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_BITSPERSAMPLE), r.bitsPerSample) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_SAMPLESPERPIXEL), r.samples) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE), COMPRESSION_NONE)
            << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_ORIENTATION), ORIENTATION_TOPLEFT) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_PLANARCONFIG), PLANARCONFIG_CONTIG) << r.name;
        EXPECT_EQ(Field<uint16_t>(t.get(), TIFFTAG_RESOLUTIONUNIT), RESUNIT_INCH) << r.name;
        EXPECT_FLOAT_EQ(Field<float>(t.get(), TIFFTAG_XRESOLUTION), 150.0f) << r.name;
        EXPECT_FLOAT_EQ(Field<float>(t.get(), TIFFTAG_YRESOLUTION), 96.0f) << r.name;
        EXPECT_EQ(Field<uint32_t>(t.get(), TIFFTAG_SUBFILETYPE, 99), 0u) << r.name;
        EXPECT_FALSE(TIFFIsTiled(t.get())) << r.name;
        if (r.photometric == PHOTOMETRIC_PALETTE) {
            uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            // COLORMAP yields three arrays of 16-bit values, which libtiff sizes from the bits per
            // sample.
            ASSERT_TRUE(TIFFGetField(t.get(), TIFFTAG_COLORMAP, &red, &green, &blue)) << r.name;
            for (uint32_t i = 0; i < img.NumColors(); ++i) {
                const Rgb c = img.PaletteColor(i);
                // 8-bit palette components are scaled by 257, so 255 becomes 65535 and 11 becomes
                // 2827.
                ASSERT_EQ(red[i], c.r * 257) << r.name << " entry " << i;
                ASSERT_EQ(green[i], c.g * 257) << r.name << " entry " << i;
                ASSERT_EQ(blue[i], c.b * 257) << r.name << " entry " << i;
            }
        }
    }
}

TEST(TiffWrite, OneBitImagesBecomeMinIsWhite) {
    // Entry 0 black (the lower): entries exchanged, bits inverted. Entry 0 white: bits kept.
    for (bool blackFirst : {true, false}) {
        test::ScratchDir dir;
        RasterImage img = test::MakePatternImage(19, 5, 1, Pattern::kBlackWhite);
        if (!blackFirst) {
            img.SetPaletteColor(0, Rgb{255, 255, 255});
            img.SetPaletteColor(1, Rgb{0, 0, 0});
        }
        ASSERT_TRUE(img.Save(dir.Path("bw.tif"), kFormatTiff));
        TiffPtr t = OpenTiff(dir.Path("bw.tif"), "r");
        ASSERT_TRUE(t);
        // 19 pixels at 1 bit need 3 bytes per scanline.
        std::vector<uint8_t> line(TIFFScanlineSize(t.get()));
        for (uint32_t y = 0; y < img.Height(); ++y) {
            ASSERT_EQ(TIFFReadScanline(t.get(), line.data(), y, 0), 1);
            for (uint32_t x = 0; x < img.Width(); ++x) {
                // Bits are packed most significant first: x = 10 is in byte 1, shifted right by 5.
                const bool set = (line[x >> 3] >> (7 - (x & 7))) & 1;  // 1 = black in min-is-white
                // Scanline y counts from the top and RasterImage rows from the bottom, hence the
                // flip.
                const bool black = img.PixelColor(x, img.Height() - 1 - y) == Rgb{0, 0, 0};
                ASSERT_EQ(set, black) << "x " << x << " y " << y << " blackFirst " << blackFirst;
            }
        }
    }
}

// One layout that the reader must handle, written here with libtiff.
struct Layout {
    const char* name;
    // bps and spp are the bits and samples per pixel written; planar chooses interleaved samples
    // or one plane per sample.
    uint16_t bps, spp, photometric, compression, planar;
    bool tiled;
    uint16_t resolutionUnit;
    // Depth the reader must report. 2-bit samples widen to 4 bits, 16-bit grey narrows to 8, and
    // every RGB layout, with alpha or 16-bit samples, becomes 24.
    uint32_t bppBack;
};

std::ostream& operator<<(std::ostream& os, const Layout& l) {
    return os << l.name;
}

// Sample s (0 = red or grey) of pixel (x, y), y from the top, as an 8-bit value.
uint8_t Sample(uint32_t x, uint32_t y, uint32_t s) {
    // The uint8_t cast wraps the sum: at x = 5, y = 2, s = 1 it is 20 + 6 + 10 + 2 = 38. Palette
    // entries use the same function with the entry index as x.
    return static_cast<uint8_t>(x * 4 + y * 3 + s * 10 + ((x * y) & 3));  // smooth enough for JPEG
}

// Writes one page, or two when secondPage is set. The second is half as wide, so a reader that
// takes the wrong page fails the width check.
void WriteLayout(const std::string& path, const Layout& l, uint32_t w, uint32_t h, bool secondPage) {
    TiffPtr t = OpenTiff(path, "w");
    ASSERT_TRUE(t);
    for (int page = 0; page < (secondPage ? 2 : 1); ++page) {
        TIFF* f = t.get();
        TIFFSetField(f, TIFFTAG_IMAGEWIDTH, page ? w / 2 : w);
        TIFFSetField(f, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(f, TIFFTAG_BITSPERSAMPLE, l.bps);
        TIFFSetField(f, TIFFTAG_SAMPLESPERPIXEL, l.spp);
        TIFFSetField(f, TIFFTAG_PHOTOMETRIC, l.photometric);
        TIFFSetField(f, TIFFTAG_COMPRESSION, l.compression);
        TIFFSetField(f, TIFFTAG_PLANARCONFIG, l.planar);
        TIFFSetField(f, TIFFTAG_RESOLUTIONUNIT, l.resolutionUnit);
        // Different X and Y values catch a reader that swaps or shares them.
        TIFFSetField(f, TIFFTAG_XRESOLUTION, 118.11f);
        TIFFSetField(f, TIFFTAG_YRESOLUTION, 59.055f);
        // With this libtiff pseudo-tag, scanlines are handed over as RGB and libtiff converts them
        // to YCbCr while compressing.
        if (l.compression == COMPRESSION_JPEG) TIFFSetField(f, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        // The fourth sample is declared as unassociated alpha; its values come from Sample with s
        // = 3.
        if (l.spp == 4) {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(f, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        std::vector<uint16_t> map[3];
        // Palette files get all 2^bps entries, entry i coloured Sample(i, 0, c) in 16 bits. The
        // read test derives expected colours the same way.
        if (l.photometric == PHOTOMETRIC_PALETTE) {
            for (auto& m : map)
                m.assign(size_t{1} << l.bps, 0);
            for (uint32_t i = 0; i < map[0].size(); ++i)
                for (int c = 0; c < 3; ++c)
                    map[c][i] = static_cast<uint16_t>(Sample(i, 0, c) * 257);
            TIFFSetField(f, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        const uint32_t width = page ? w / 2 : w;
        // With separate planes each of the spp planes holds one sample per pixel. Contiguous files
        // keep all spp samples of a pixel together in a single plane.
        const uint32_t planes = l.planar == PLANARCONFIG_SEPARATE ? l.spp : 1;
        const uint32_t perPixel = l.planar == PLANARCONFIG_SEPARATE ? 1 : l.spp;
        // Largest sample value: 3 at 2 bits, 15 at 4 bits.
        const uint32_t maxValue = (1u << l.bps) - 1;
        // Rows of packed samples for plane p.
        auto makeRow = [&](uint32_t y, uint32_t p, std::vector<uint8_t>& row, uint32_t rowWidth) {
            row.assign((size_t{rowWidth} * perPixel * l.bps + 7) / 8, 0);
            for (uint32_t x = 0; x < rowWidth; ++x)
                for (uint32_t s = 0; s < perPixel; ++s) {
                    const uint32_t sample = planes > 1 ? p : s;
                    const uint32_t v8 = x < width ? Sample(x, y, sample) : 0;
                    const size_t i = size_t{x} * perPixel + s;
                    if (l.bps == 16) {
                        // 16-bit samples are v8 * 257 in host byte order, the order libtiff
                        // expects for the data handed to it.
                        const uint16_t v = static_cast<uint16_t>(v8 * 257);
                        std::memcpy(&row[2 * i], &v, 2);
                    } else if (l.bps == 8) {
                        row[i] = static_cast<uint8_t>(v8);
                    } else {
                        // Samples under 8 bits are scaled to the depth and packed most significant
                        // first. At 2 bits, v8 = 200 becomes 2, and sample index 5 lands in byte 1
                        // shifted left by 4.
                        const uint32_t v = v8 * maxValue / 255;
                        row[i * l.bps / 8] |= static_cast<uint8_t>(v << (8 - l.bps - (i * l.bps) % 8));
                    }
                }
        };
        std::vector<uint8_t> row;
        if (l.tiled) {
            // Tile sizes must be multiples of 16. 37 by 29 pixels then take 3 by 2 tiles per
            // plane, the last ones partly outside the page.
            const uint32_t tw = 16, th = 16;
            TIFFSetField(f, TIFFTAG_TILEWIDTH, tw);
            TIFFSetField(f, TIFFTAG_TILELENGTH, th);
            std::vector<uint8_t> tile(TIFFTileSize(f));
            const size_t tileRow = TIFFTileRowSize(f);
            for (uint32_t p = 0; p < planes; ++p)
                for (uint32_t ty = 0; ty < h; ty += th)
                    for (uint32_t tx = 0; tx < width; tx += tw) {
                        // Rows below the page's last row stay zero in the bottom tiles.
                        std::fill(tile.begin(), tile.end(), 0);
                        for (uint32_t r = 0; r < th && ty + r < h; ++r) {
                            // The row is built out to tx + tw pixels, so the slice from tx holds a
                            // full tile row. At 4 bits, tx = 16 starts at byte 8.
                            makeRow(ty + r, p, row, tx + tw);
                            std::memcpy(&tile[r * tileRow], &row[tx * perPixel * l.bps / 8], tileRow);
                        }
                        ASSERT_GE(TIFFWriteTile(f, tile.data(), tx, ty, 0, static_cast<uint16_t>(p)), 0);
                    }
        } else {
            // Seven rows per strip split the 29 rows into five strips, so the reader must join
            // strips.
            TIFFSetField(f, TIFFTAG_ROWSPERSTRIP,
                         l.compression == COMPRESSION_JPEG ? 16 : 7);  // JPEG: whole MCUs
            // Rows go in increasing order within a plane, one plane after another.
            for (uint32_t p = 0; p < planes; ++p)
                for (uint32_t y = 0; y < h; ++y) {
                    makeRow(y, p, row, width);
                    ASSERT_EQ(TIFFWriteScanline(f, row.data(), y, static_cast<uint16_t>(p)), 1);
                }
        }
        // Ends the current page; on a second pass the same handle starts the next one.
        ASSERT_TRUE(TIFFWriteDirectory(f));
    }
}

class TiffRead : public ::testing::TestWithParam<Layout> {};

// Each layout becomes a two-page file, and only the first page may be read. Every pixel is checked
// against what Sample put there after the same quantisation.
TEST_P(TiffRead, ReadsTheFirstPageOfEveryLayout) {
    const Layout& l = GetParam();
    test::ScratchDir dir;
    const std::string path = dir.Path("in.tif");
    const uint32_t w = 37, h = 29;
    WriteLayout(path, l, w, h, /*secondPage=*/true);
    RasterImage img;
    ASSERT_TRUE(img.Load(path, kFormatTiff)) << img.LastError();
    ASSERT_EQ(img.Width(), w);  // the first page, not the narrower second one
    ASSERT_EQ(img.Height(), h);
    EXPECT_EQ(img.Bpp(), l.bppBack);
    // 118.11 per centimetre is 300 dots per inch and 59.055 is 150; the inch layouts must come
    // back as 118 and 59.
    EXPECT_EQ(img.XDpi(), l.resolutionUnit == RESUNIT_CENTIMETER ? 300 : 118);
    EXPECT_EQ(img.YDpi(), l.resolutionUnit == RESUNIT_CENTIMETER ? 150 : 59);
    // 16-bit samples are v8 * 257, whose top byte is v8, so they are expected at 8-bit precision.
    const uint32_t maxValue = (1u << (l.bps > 8 ? 8 : l.bps)) - 1;
    int worst = 0;
    double sum = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            Rgb expected;
            if (l.photometric == PHOTOMETRIC_PALETTE) {
                // This is the index the writer stored: 200 at 2 bits gives 2, whose palette colour
                // is Sample(2, 0, c).
                const uint32_t index = Sample(x, y, 0) * maxValue / 255;
                expected = Rgb{Sample(index, 0, 0), Sample(index, 0, 1), Sample(index, 0, 2)};
            } else if (l.spp == 1) {
                // Grey is quantised to the depth and stretched back: 200 at 2 bits is 2, then 170.
                // Min-is-white turns that into 85.
                auto v = static_cast<uint8_t>(Sample(x, y, 0) * maxValue / 255 * 255 / maxValue);
                if (l.photometric == PHOTOMETRIC_MINISWHITE) v = static_cast<uint8_t>(255 - v);
                expected = Rgb{v, v, v};
            } else {
                // RGB layouts must keep their 8-bit samples exactly. The alpha sample of rgba8 is
                // not compared.
                expected = Rgb{Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2)};
            }
            // Sample counts y from the top, RasterImage from the bottom.
            const Rgb got = img.PixelColor(x, h - 1 - y);
            const int d[3] = {std::abs(got.r - expected.r), std::abs(got.g - expected.g),
                              std::abs(got.b - expected.b)};
            worst = std::max({worst, d[0], d[1], d[2]});
            sum += d[0] + d[1] + d[2];
        }
    if (l.compression == COMPRESSION_JPEG)  // lossy: the picture as a whole must still be the same
        EXPECT_LT(sum / (3.0 * w * h), 4.0);
    else
        EXPECT_EQ(worst, 0);
}

// The rows cover 1 to 16 bits, min-is-white and palette files, five compression settings including
// none, tiles, separate planes, an alpha sample and YCbCr JPEG. Two rows use centimetres.
const Layout kLayouts[] = {
    {"grey1_packbits", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, PLANARCONFIG_CONTIG, false,
     RESUNIT_INCH, 1},
    {"grey2_min_is_white", 2, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, PLANARCONFIG_CONTIG, false,
     RESUNIT_INCH, 4},
    {"grey4_lzw", 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 4},
    {"grey8_deflate_cm", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_CONTIG, false,
     RESUNIT_CENTIMETER, 8},
    {"grey8_min_is_white_tiled", 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, PLANARCONFIG_CONTIG, true,
     RESUNIT_INCH, 8},
    {"grey16", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 8},
    {"palette2", 2, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 4},
    {"palette4_tiled", 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, PLANARCONFIG_CONTIG, true, RESUNIT_INCH,
     4},
    {"palette8", 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, PLANARCONFIG_CONTIG, false, RESUNIT_INCH,
     8},
    {"rgb8_lzw", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 24},
    {"rgb8_tiled_deflate", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_CONTIG, true,
     RESUNIT_CENTIMETER, 24},
    {"rgba8", 8, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 24},
    {"rgb16", 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 24},
    {"rgb8_separate_planes", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_SEPARATE, false,
     RESUNIT_INCH, 24},
    {"rgb8_jpeg", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, PLANARCONFIG_CONTIG, false, RESUNIT_INCH, 24},
};

// Rows are named after their layout, so each name must be unique and a valid test identifier.
INSTANTIATE_TEST_SUITE_P(Layouts, TiffRead, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
