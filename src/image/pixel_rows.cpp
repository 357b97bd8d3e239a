/*
 * Reads whole rows of a bottom-up raster. TopDownRgbRow turns a row counted from the top into R,
 * G, B bytes, taken from 24-bit pixels or from palette indices of 8, 4 or 1 bit.
 * AddRowsToHistogram counts a block of byte rows into a 256-bin histogram through four partial
 * tables that are summed at the end.
 */
#include "pixel_rows.h"

#include <array>

namespace velloc {

void TopDownRgbRow(const RasterImage& image, uint32_t y, uint8_t* rgb) {
    const uint32_t w = image.Width(), bpp = image.Bpp();
    // Rows are stored bottom-up, so display row 0 is stored row Height() - 1.
    const uint8_t* src = image.Row(image.Height() - 1 - y);
    const PaletteEntry* pal = image.Palette();
    for (uint32_t x = 0; x < w; ++x, rgb += 3) {
        if (bpp == 24) {
            // 24-bit pixels are stored blue, green, red.
            rgb[0] = src[x * 3 + 2], rgb[1] = src[x * 3 + 1], rgb[2] = src[x * 3];
            continue;
        }
        uint32_t index = 0;
        // In 4-bit rows an even x sits in the high nibble; in 1-bit rows x = 0 is bit 7.
        if (bpp == 8)
            index = src[x];
        else if (bpp == 4)
            index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else
            index = (src[x >> 3] >> (7 - (x & 7))) & 1;
        if (pal && index < image.NumColors())
            rgb[0] = pal[index].red, rgb[1] = pal[index].green, rgb[2] = pal[index].blue;
        else
            rgb[0] = rgb[1] = rgb[2] = 0;
    }
}

void AddRowsToHistogram(uint32_t histogram[256], const uint8_t* rows, uint32_t width, uint32_t height,
                        std::ptrdiff_t stride) {
    std::array<std::array<uint32_t, 256>, 4> parts{};
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* p = rows + static_cast<std::ptrdiff_t>(y) * stride;
        uint32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            ++parts[0][p[x]];
            ++parts[1][p[x + 1]];
            ++parts[2][p[x + 2]];
            ++parts[3][p[x + 3]];
        }
        for (; x < width; ++x)
            ++parts[0][p[x]];
    }
    // The partial counts are added to what histogram already holds, so a caller can sum several
    // blocks into one histogram.
    for (int k = 0; k < 256; ++k)
        histogram[k] += parts[0][k] + parts[1][k] + parts[2][k] + parts[3][k];
}

}  // namespace velloc
