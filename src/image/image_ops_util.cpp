// Helpers shared by the image operations.
#include "image_ops_util.h"

#include <cstring>

namespace velloc::ops {

// Bytes a row's pixels really use, rounded up to whole bytes. A 5-pixel 1-bit row uses 1 byte, so
// with a 4-byte stride bytes 1 to 3 of each row are zeroed.
void ZeroRowPadding(RasterImage& img) {
    const size_t used = (static_cast<size_t>(img.Width()) * img.Bpp() + 7) / 8;
    // A row with no padding has nothing to zero.
    if (used == img.Stride()) return;
    for (uint32_t y = 0; y < img.Height(); ++y)
        std::memset(img.Row(y) + used, 0, img.Stride() - used);
}

bool ExpandTo24(const RasterImage& src, RasterImage& dst) {
    const uint32_t w = src.Width(), h = src.Height();
    if (!dst.Create(w, h, 24, src.Format())) return false;
    const PaletteEntry* pal = src.Palette();
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = dst.Row(y);
        for (uint32_t x = 0; x < w; ++x, d += 3) {
            const PaletteEntry& e = pal[src.PixelIndex(x, y)];
            // Written in blue, green, red order, the byte order that 24-bit rows use elsewhere
            // (PixelColor reads p[2] as red).
            d[0] = e.blue;
            d[1] = e.green;
            d[2] = e.red;
        }
    }
    return true;
}

bool MapToPalette(const RasterImage& rgb, const RasterImage& model, RasterImage& dst) {
    const uint32_t w = rgb.Width(), h = rgb.Height();
    if (!dst.Create(w, h, model.Bpp(), model.Format())) return false;
    const PaletteEntry* from = model.Palette();
    PaletteEntry* to = dst.Palette();
    // dst was created with model's depth, so its palette has as many entries as model's.
    for (uint32_t i = 0; i < model.NumColors(); ++i)
        to[i] = from[i];
    // Built only after the palette is filled, because the matcher asks dst for nearest entries and
    // the palette must not change while it is in use.
    PaletteMatcher matcher(dst);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = rgb.Row(y);
        for (uint32_t x = 0; x < w; ++x, s += 3)
            dst.SetPixelIndex(x, y, matcher.Index(s[2], s[1], s[0]));
    }
    return true;
}

}  // namespace velloc::ops
