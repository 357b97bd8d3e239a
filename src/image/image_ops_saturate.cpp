// Saturation in the HSL or YUV colour space.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "color_space.h"
#include "image_ops_util.h"

namespace velloc {
namespace {

// The new colour of one pixel; grey pixels (saturation 0 in HSL) have no hue to strengthen and stay.
Rgb SaturatedColour(Rgb c, long space, const uint8_t* table) {
    if (space == 1) {
        Hsl hsl = RgbToHsl(c);
        if (hsl.s == 0) return c;
        hsl.s = table[hsl.s];
        return HslToRgb(hsl);
    }
    Yuv yuv = RgbToYuv(c);
    yuv.u = table[yuv.u];
    yuv.v = table[yuv.v];
    return YuvToRgb(yuv);
}

}  // namespace

bool RasterImage::Saturate(long amount, long colorSpace) {
    if (!IsValid()) return false;
    if (colorSpace != 1 && colorSpace != 2) {
        SetLastError("Saturate: wrong colorspace");
        return false;
    }
    const uint32_t w = Width(), h = Height();
    const ImageBox box = selection_ ? selectionBox_ : WholeBox();
    const int32_t x0 = std::max(0, box.left), x1 = std::min<int32_t>(w, box.right);
    const int32_t y0 = std::max(0, box.bottom), y1 = std::min<int32_t>(h, box.top);
    if (x0 >= x1 || y0 >= y1) return false;

    uint8_t table[256];
    for (int k = 0; k < 256; ++k) {
        const double v =
            colorSpace == 1 ? k + amount : (k - 128) * static_cast<double>(100 + amount) * 0.01 + 128.5;
        table[k] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<long>(v));
    }

    // A palette image changes each entry once: every pixel of an entry gets the same new colour, which
    // is then mapped to the nearest entry.
    uint8_t remap[256];
    if (Bpp() != 24) {
        ops::PaletteMatcher matcher(*this);
        for (uint32_t i = 0; i < 256; ++i) {
            if (i >= NumColors()) {
                remap[i] = static_cast<uint8_t>(i);
                continue;
            }
            const Rgb c = SaturatedColour(PaletteColor(i), colorSpace, table);
            remap[i] = matcher.Index(c.r, c.g, c.b);
        }
    }

    // Rows go from the box's bottom to its top; an escape restores the rows already done.
    std::unique_ptr<uint8_t[]> saved(new (std::nothrow) uint8_t[size_t{stride_} * h]);
    if (!saved) {
        SetLastError("RasterImage can't allocate memory");
        return false;
    }
    std::memcpy(saved.get(), bits_, size_t{stride_} * h);
    for (int32_t y = y0; y < y1; ++y) {
        if (Escape()) {
            std::memcpy(bits_, saved.get(), size_t{stride_} * h);
            return false;
        }
        SetProgress(static_cast<int>(int64_t{y - y0} * 100 / (y1 - y0)));
        uint8_t* row = Row(y);
        const uint8_t* mask = selection_ ? selection_.get() + size_t(y) * w : nullptr;
        for (int32_t x = x0; x < x1; ++x) {
            if (mask && !mask[x]) continue;
            if (Bpp() == 24) {
                uint8_t* p = row + x * 3;
                const Rgb c = SaturatedColour(Rgb{p[2], p[1], p[0]}, colorSpace, table);
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            } else {
                SetPixelIndex(x, y, remap[PixelIndex(x, y)]);
            }
        }
    }
    SetProgress(100);
    return true;
}

}  // namespace velloc
