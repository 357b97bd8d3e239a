// Colour operations: grey conversion, lookup tables (light and contrast), inversion.
#include <cstring>

#include "image_ops_util.h"

namespace velloc {
namespace {

// Grey values of one row of 24-bit pixels (blue, green, red).
void GrayRow(const uint8_t* __restrict s, uint8_t* __restrict d, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
        d[x] = static_cast<uint8_t>((b * 117 + g * 601 + r * 306) >> 10);
    }
}

}  // namespace

bool RasterImage::ToGray() {
    if (!IsValid()) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    if (bpp == 24) {
        RasterImage out;
        if (!out.Create(w, h, 8, format_)) return SetLastError(out.LastError()), false;
        out.SetGrayPalette();
        for (uint32_t y = 0; y < h; ++y)
            GrayRow(Row(y), out.Row(y), w);
        TakePixels(out);  // the selection mask and alpha keep their size and stay
        return true;
    }

    uint8_t grey[256] = {};
    const PaletteEntry* pal = Palette();
    for (uint32_t i = 0; i < NumColors(); ++i)
        grey[i] = ops::GrayOf(pal[i].red, pal[i].green, pal[i].blue);
    const int background = backgroundIndex_ >= 0 && static_cast<uint32_t>(backgroundIndex_) < NumColors()
                               ? grey[backgroundIndex_]
                               : backgroundIndex_;
    if (bpp == 8) {
        if (!IsGrayScale()) {
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t* row = Row(y);
                for (uint32_t x = 0; x < w; ++x)
                    row[x] = grey[row[x]];
            }
            SetGrayPalette();
        }
        backgroundIndex_ = background;
        return true;
    }

    RasterImage out;
    if (!out.Create(w, h, 8, format_)) return SetLastError(out.LastError()), false;
    out.SetGrayPalette();
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = out.Row(y);
        for (uint32_t x = 0; x < w; ++x)
            d[x] = grey[PixelIndex(x, y)];
    }
    TakePixels(out);
    backgroundIndex_ = background;
    return true;
}

}  // namespace velloc
