// Writes the generated part of the fuzz seed corpus into <folder>/{bmp,jpeg,png,tiff}: small pictures of
// every depth through our own encoders, JPEG variants our encoder never makes (progressive, arithmetic,
// restart markers, 4:4:4, YCCK with an Adobe marker) and TIFF variants (compressions, tiles, 16 bits).
// Usage: fuzz_seed_writer <folder>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <tiffio.h>

#include "raster_image.h"

namespace {

void WriteOurs(const std::string& out) {
    // n numbers the seeds across all depths and sizes: 4 depths times 3 sizes gives seed0 to
    // seed11, each saved once per format.
    int n = 0;
    const std::pair<uint32_t, uint32_t> sizes[] = {{16, 16}, {33, 7}, {3, 40}};
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        for (auto [w, h] : sizes) {
            velloc::RasterImage img(w, h, bpp, 0);
            // Palette entries get distinct colours; the uint8_t casts wrap products above 255.
            for (uint32_t i = 0; i < img.NumColors(); ++i)
                img.SetPaletteColor(i, velloc::Rgb{uint8_t(i * 7), uint8_t(i * 3), uint8_t(255 - i)});
            // The 16 x 16 8-bit picture replaces that palette with a grey one.
            if (bpp == 8 && w == 16) img.SetGrayPalette();
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    // Indices run (x + 3y) modulo the palette size, so each pixel names an
                    // existing entry and neighbouring rows differ.
                    if (bpp == 24)
                        img.SetPixelColor(x, y, velloc::Rgb{uint8_t(x * 8), uint8_t(y * 6), uint8_t(x ^ y)});
                    else
                        img.SetPixelIndex(x, y, uint8_t((x + 3 * y) % img.NumColors()));
                }
            // Only the 3 x 40 24-bit picture gets an alpha channel.
            if (bpp == 24 && w == 3) img.AlphaCreate();
            const std::pair<uint32_t, const char*> formats[] = {
                {1, "bmp"}, {3, "jpeg"}, {4, "png"}, {6, "tiff"}};
            // Each picture is written once per format code, into the subfolder named by the paired
            // extension.
            for (auto [code, ext] : formats)
                img.Save(out + "/" + ext + "/seed" + std::to_string(n) + "." + ext,
                         code);  // JPEG refuses palettes
            ++n;
        }
    }
}

void WriteJpeg(const std::string& path, int w, int h, J_COLOR_SPACE cs, int comps, bool progressive,
               bool arith, int restart, bool full) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = comps;
    c.in_color_space = cs;
    // jpeg_set_defaults must follow in_color_space, because it picks the output colour space and
    // sampling from it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    // CMYK input is stored as YCCK, for which libjpeg writes an Adobe marker.
    if (cs == JCS_CMYK) jpeg_set_colorspace(&c, JCS_YCCK);
    if (progressive) jpeg_simple_progression(&c);
    c.arith_code = arith;
    c.restart_interval = restart;
    // The defaults give the first component 2 x 2 sampling; setting it to 1 x 1 makes all three
    // components full resolution (4:4:4).
    if (full) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    // Density unit 2 is dots per centimetre; unequal X and Y densities give readers a non-square
    // pixel aspect to handle.
    c.density_unit = 2;
    c.X_density = 118;
    c.Y_density = 59;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(w) * comps);
    while (c.next_scanline < unsigned(h)) {
        // Each row is a ramp that shifts by 3 per scanline; JSAMPLE wraps values above 255.
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = JSAMPLE(x * 5 + c.next_scanline * 3);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

void WriteTiff(const std::string& path, uint16_t bps, uint16_t spp, uint16_t photometric,
               uint16_t compression, bool tiled) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return;
    const uint32_t w = 24, h = 20;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With JPEG compression, JPEGCOLORMODE_RGB has the library take RGB rows and convert them to
    // YCbCr itself.
    if (compression == COMPRESSION_JPEG) TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    // The colour map has 2 to the power bps entries, capped at 256; for the 4-bit palette file
    // that is 16 entries, all 0x1234, passed as red, green and blue.
    std::vector<uint16_t> map(size_t{1} << (bps > 8 ? 8 : bps), 0x1234);
    if (photometric == PHOTOMETRIC_PALETTE)
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    if (tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        // Every tile has the same 0x5A fill; 16 x 16 tiles over 24 x 20 pixels start at x 0 and 16
        // and y 0 and 16, four in all, with the edge ones padded.
        std::vector<uint8_t> tile(TIFFTileSize(t), 0x5A);
        for (uint32_t y = 0; y < h; y += 16)
            for (uint32_t x = 0; x < w; x += 16)
                TIFFWriteTile(t, tile.data(), x, y, 0, 0);
    } else {
        // 16 rows per strip splits the 20 rows into two strips, the second holding 4.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<uint8_t> row(TIFFScanlineSize(t));
        for (uint32_t y = 0; y < h; ++y) {
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = uint8_t(i * 3 + y * 7);
            TIFFWriteScanline(t, row.data(), y, 0);
        }
    }
    TIFFClose(t);
}

}  // namespace

int main(int argc, char** argv) {
    // The exit code is 2 when no folder is given.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    WriteOurs(out);
    const std::string j = out + "/jpeg/";
    WriteJpeg(j + "progressive.jpg", 40, 24, JCS_RGB, 3, true, false, 0, false);
    WriteJpeg(j + "grey-progressive.jpg", 33, 17, JCS_GRAYSCALE, 1, true, false, 0, false);
    WriteJpeg(j + "ycck-adobe.jpg", 24, 16, JCS_CMYK, 4, false, false, 0, false);
    // A restart interval of 2 puts a restart marker after every two MCUs; with 16 x 16 MCUs the 48
    // x 32 picture has 6 MCUs, and so two markers.
    WriteJpeg(j + "restart-markers.jpg", 48, 32, JCS_RGB, 3, false, false, 2, false);
    WriteJpeg(j + "arithmetic.jpg", 32, 16, JCS_RGB, 3, false, true, 0, false);
    WriteJpeg(j + "444.jpg", 20, 20, JCS_RGB, 3, false, false, 0, true);
    const std::string t = out + "/tiff/";
    WriteTiff(t + "grey1-g4.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false);
    WriteTiff(t + "grey1-g3.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, false);
    WriteTiff(t + "grey8-lzw.tif", 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, false);
    WriteTiff(t + "grey16-deflate.tif", 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, false);
    WriteTiff(t + "palette4-packbits-tiled.tif", 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS, true);
    WriteTiff(t + "rgb8-tiled-lzw.tif", 8, 3, PHOTOMETRIC_RGB, COMPRESSION_LZW, true);
    WriteTiff(t + "rgba16.tif", 16, 4, PHOTOMETRIC_RGB, COMPRESSION_NONE, false);
    WriteTiff(t + "ycbcr-jpeg.tif", 8, 3, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG, false);
    WriteTiff(t + "cmyk.tif", 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, false);
    return 0;
}
