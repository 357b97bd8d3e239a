// Saturation in the HSL or YUV colour space.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "color_space.h"
#include "image_ops_util.h"
#include "row_bands.h"
#include "saturation.h"

namespace velloc {
namespace {

// The new colour of one palette entry; grey entries (saturation 0 in HSL) have no hue to strengthen and
// stay. (Pixels of 24-bit images take the same way in whole numbers: Saturation.)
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

    // The rows of the box are split over the processors; each row is kept before it changes, so that an
    // escape can put back the rows already done.
    const size_t rowBytes = Bpp() == 24 ? size_t(x1 - x0) * 3 : 0;
    const int32_t rows = y1 - y0;
    std::unique_ptr<uint8_t[]> saved(new (std::nothrow)
                                         uint8_t[Bpp() == 24 ? rowBytes * rows : size_t{stride_} * rows]);
    if (!saved) {
        SetLastError("RasterImage can't allocate memory");
        return false;
    }
    const Saturation saturation(colorSpace, table);
    std::atomic<bool> escaped{false};
    std::vector<uint8_t> changed(static_cast<size_t>(rows), 0);
    ForEachRowBand(rows, 32, [&](int first, int last) {
        Saturation::Memory memory;
        for (int32_t y = y0 + first; y < y0 + last; ++y) {
            if (Escape()) {
                escaped = true;
                break;
            }
            if (first == 0) SetProgress(static_cast<int>(int64_t{y - y0} * 100 / std::max(1, last)));
            uint8_t* row = Row(y);
            const uint8_t* mask = selection_ ? selection_.get() + size_t(y) * w : nullptr;
            if (Bpp() == 24) {
                std::memcpy(saved.get() + size_t(y - y0) * rowBytes, row + size_t(x0) * 3, rowBytes);
                saturation.ApplyRow(row + size_t(x0) * 3, size_t(x1 - x0), mask ? mask + x0 : nullptr,
                                    memory);
            } else {
                std::memcpy(saved.get() + size_t(y - y0) * stride_, row, stride_);
                for (int32_t x = x0; x < x1; ++x)
                    if (!mask || mask[x]) SetPixelIndex(x, y, remap[PixelIndex(x, y)]);
            }
            changed[size_t(y - y0)] = 1;
        }
        return true;
    });
    if (escaped) {
        for (int32_t y = y0; y < y1; ++y) {
            if (!changed[size_t(y - y0)]) continue;
            if (Bpp() == 24)
                std::memcpy(Row(y) + size_t(x0) * 3, saved.get() + size_t(y - y0) * rowBytes, rowBytes);
            else
                std::memcpy(Row(y), saved.get() + size_t(y - y0) * stride_, stride_);
        }
        return false;
    }
    SetProgress(100);
    return true;
}

}  // namespace velloc
