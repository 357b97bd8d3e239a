// Black-and-white conversion: optimal, adaptive, by mask and at a fixed level.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image_ops_threshold_finder.h"
#include "image_ops_util.h"
#include "pixel_rows.h"

namespace velloc {
namespace {

constexpr const char* kNoMemory = "RasterImage can't allocate memory";

bool IsMaskFor(const RasterImage* mask, const RasterImage& img) {
    return mask && mask->IsValid() && mask->Bpp() == 8 && mask->IsGrayScale() &&
           mask->Width() == img.Width() && mask->Height() == img.Height();
}

// The grey values of an image: the image itself when it is 8-bit grey, else a grey copy in `holder`.
const RasterImage* GreyOf(const RasterImage& img, RasterImage& holder) {
    if (ops::IsGray8(img)) return &img;
    holder.Copy(img, true, false, false);
    if (!holder.IsValid() || !holder.ToGray()) return nullptr;
    return &holder;
}

// A 1-bit image of img's size with entry 0 black and entry 1 white.
bool MakeBlackWhite(const RasterImage& img, RasterImage& out) {
    if (!out.Create(img.Width(), img.Height(), 1, img.Format())) return false;
    out.SetPaletteColor(0, Rgb{0, 0, 0});
    out.SetPaletteColor(1, Rgb{255, 255, 255});
    return true;
}

// Packs 0/1 bytes into bits, the first byte in the high bit: with byte k at bit 8k of a little-endian
// word, the multiplier moves it to bit 63 - k and no two terms meet.
void PackBits(const uint8_t* __restrict ones, uint8_t* __restrict bits, uint32_t width) {
    uint32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        uint64_t v;
        std::memcpy(&v, ones + i, 8);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        bits[i >> 3] = static_cast<uint8_t>((v * 0x8040201008040201ull) >> 56);
    }
    if (i < width) {
        uint8_t b = 0;
        for (uint32_t k = i; k < width; ++k)
            b = static_cast<uint8_t>(b | (ones[k] << (7 - (k - i))));
        bits[i >> 3] = b;
    }
}

// One row of comparisons (1 where value > limit) packed into bits.
void PackRow(const uint8_t* __restrict values, const uint8_t* __restrict limits, uint8_t* __restrict bits,
             uint8_t* __restrict scratch, uint32_t width) {
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16)
        for (int k = 0; k < 16; ++k)
            scratch[x + k] = values[x + k] > limits[x + k] ? 1 : 0;
    for (; x < width; ++x)
        scratch[x] = values[x] > limits[x] ? 1 : 0;
    PackBits(scratch, bits, width);
}

// One row of comparisons against limits blended from two rows of 16-bit limits (scaled by 256) with
// weight wy of the second, rounded: (a (256 - wy) + b wy + 32768) >> 16.
void PackRowBlended(const uint8_t* __restrict values, const uint16_t* __restrict a,
                    const uint16_t* __restrict b, uint32_t wy, uint8_t* __restrict bits,
                    uint8_t* __restrict scratch, uint32_t width) {
    const uint32_t w0 = 256 - wy;
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16)
        for (int k = 0; k < 16; ++k)
            scratch[x + k] = values[x + k] > ((a[x + k] * w0 + b[x + k] * wy + 32768) >> 16) ? 1 : 0;
    for (; x < width; ++x)
        scratch[x] = values[x] > ((a[x] * w0 + b[x] * wy + 32768) >> 16) ? 1 : 0;
    PackBits(scratch, bits, width);
}

// Adds the pixels of a box of rows (bottom-up) to a histogram.
void AddBoxToHistogram(const RasterImage& img, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1,
                       uint32_t histogram[256]) {
    if (y1 <= y0 || x1 <= x0) return;
    AddRowsToHistogram(histogram, img.Row(y0) + x0, x1 - x0, y1 - y0, img.Stride());
}

// Bilinear taps of a grid of `cells` cells of `size` pixels at each pixel index below `length`: the cell
// centres carry the cell values, the edge values repeat past the outer centres.
struct GridTaps {
    std::vector<int32_t> first, second;
    std::vector<uint16_t> weight;  // of the second, in 1/256
};

GridTaps MakeGridTaps(int cells, int size, int length) {
    GridTaps t;
    t.first.resize(length);
    t.second.resize(length);
    t.weight.resize(length);
    for (int i = 0; i < length; ++i) {
        const double s = (i + 0.5) / size - 0.5;
        int c = static_cast<int>(std::floor(s));
        int w = static_cast<int>(std::lround((s - c) * 256));
        if (w == 256) ++c, w = 0;
        if (c < 0) c = 0, w = 0;
        if (c >= cells - 1) c = cells - 1, w = 0;
        t.first[i] = c;
        t.second[i] = std::min(c + 1, cells - 1);
        t.weight[i] = static_cast<uint16_t>(w);
    }
    return t;
}

}  // namespace

int RasterImage::OptimalThreshold(long method, const ImageBox* box, const RasterImage* contrastMask) {
    if (!IsValid()) return -1;
    if (Bpp() != 8) {
        SetLastError("OptimalThreshold works only on 8 bit images");
        return -1;
    }
    if (contrastMask && !IsMaskFor(contrastMask, *this)) {
        SetLastError("OptimalThreshold invalid ContrastMask");
        return -1;
    }
    const ImageBox b = box ? *box : WholeBox();
    const int32_t x0 = std::max(0, b.left), x1 = std::min<int32_t>(Width(), b.right);
    const int32_t y0 = std::max(0, b.bottom), y1 = std::min<int32_t>(Height(), b.top);
    if (x0 >= x1 || y0 >= y1) return -1;
    uint32_t counts[256] = {};
    if (!contrastMask) {
        AddBoxToHistogram(*this, x0, x1, y0, y1, counts);
    } else {
        for (int32_t y = y0; y < y1; ++y) {
            const uint8_t* row = Row(y) + x0;
            const uint8_t* m = contrastMask->Row(y) + x0;
            for (int32_t x = 0; x < x1 - x0; ++x)
                if (m[x]) ++counts[row[x]];
        }
    }
    double histogram[256];
    for (int k = 0; k < 256; ++k)
        histogram[k] = counts[k];
    return ops::ThresholdOfHistogram(histogram, method);
}

bool RasterImage::ThresholdByMask(const RasterImage& mask) {
    if (!IsValid()) return false;
    if (Bpp() == 1) return true;
    if (!IsMaskFor(&mask, *this)) {
        SetLastError("invalid ThresholdMask");
        return false;
    }
    RasterImage holder, out;
    const RasterImage* grey = GreyOf(*this, holder);
    if (!grey) return SetLastError(holder.LastError()), false;
    if (!MakeBlackWhite(*this, out)) return SetLastError(out.LastError()), false;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[Width() + 16]);
    if (!scratch) return SetLastError(kNoMemory), false;
    for (uint32_t y = 0; y < Height(); ++y) {
        if (Escape()) return false;
        SetProgress(static_cast<int>(uint64_t{y} * 100 / Height()));
        PackRow(grey->Row(y), mask.Row(y), out.Row(y), scratch.get(), Width());
    }
    TakePixels(out);
    SetProgress(100);
    return true;
}

bool RasterImage::ThresholdAtLevel(uint8_t level) {
    if (!IsValid()) return false;
    if (Bpp() == 1) return true;
    RasterImage holder, out;
    const RasterImage* grey = GreyOf(*this, holder);
    if (!grey) return SetLastError(holder.LastError()), false;
    if (!MakeBlackWhite(*this, out)) return SetLastError(out.LastError()), false;
    std::unique_ptr<uint8_t[]> limits(new (std::nothrow) uint8_t[2 * (Width() + 16)]);
    if (!limits) return SetLastError(kNoMemory), false;
    std::memset(limits.get(), level, Width() + 16);
    for (uint32_t y = 0; y < Height(); ++y) {
        if (Escape()) return false;
        SetProgress(static_cast<int>(uint64_t{y} * 100 / Height()));
        PackRow(grey->Row(y), limits.get(), out.Row(y), limits.get() + Width() + 16, Width());
    }
    TakePixels(out);
    SetProgress(100);
    return true;
}

bool RasterImage::AdaptiveThreshold(long method, long boxSize, const RasterImage* contrastMask, long bias,
                                    float balance) {
    if (!IsValid()) return false;
    if (contrastMask && !IsMaskFor(contrastMask, *this)) {
        SetLastError("AdaptiveThreshold invalid ContrastMask");
        return false;
    }
    const uint32_t w = Width(), h = Height();
    const int n = static_cast<int>(std::clamp<long>(boxSize, 8, std::max<long>(8, std::max(w, h))));
    const double wb = std::isnan(balance) ? 0.5 : std::clamp<double>(balance, 0.0, 1.0);
    const int mw = static_cast<int>((w + n - 1) / n), mh = static_cast<int>((h + n - 1) / n);

    RasterImage holder;
    const RasterImage* grey = GreyOf(*this, holder);
    if (!grey) return SetLastError(holder.LastError()), false;

    // Local thresholds per cell; the whole-image histogram is the sum of the cells' histograms.
    std::vector<int> local(static_cast<size_t>(mw) * mh);
    std::vector<uint32_t> total(256, 0);
    std::vector<uint32_t> counts(static_cast<size_t>(mw) * 256);
    double histogram[256];
    for (int cy = 0; cy < mh; ++cy) {
        if (Escape()) return false;
        SetProgress(static_cast<int>(int64_t{cy} * 50 / mh));
        std::fill(counts.begin(), counts.end(), 0u);
        const uint32_t y0 = cy * n, y1 = std::min<uint32_t>(h, y0 + n);
        for (int cx = 0; cx < mw; ++cx) {
            const uint32_t x0 = cx * n, x1 = std::min<uint32_t>(w, x0 + n);
            uint32_t* c = counts.data() + size_t(cx) * 256;
            if (!contrastMask) {
                AddBoxToHistogram(*grey, x0, x1, y0, y1, c);
                continue;
            }
            for (uint32_t y = y0; y < y1; ++y) {
                const uint8_t* row = grey->Row(y);
                const uint8_t* m = contrastMask->Row(y);
                for (uint32_t x = x0; x < x1; ++x)
                    if (m[x]) ++c[row[x]];
            }
        }
        for (int cx = 0; cx < mw; ++cx) {
            const uint32_t* c = counts.data() + size_t(cx) * 256;
            for (int k = 0; k < 256; ++k) {
                histogram[k] = c[k];
                total[k] += c[k];
            }
            local[size_t(cy) * mw + cx] = ops::ThresholdOfHistogram(histogram, method);
        }
    }
    for (int k = 0; k < 256; ++k)
        histogram[k] = total[k];
    // Only a contrast mask can leave a box without pixels, and such a box has no threshold.
    constexpr const char* kEmptyBox = "AdaptiveThreshold: the contrast mask leaves a box without pixels";
    const int global = ops::ThresholdOfHistogram(histogram, method);
    if (global < 0) return SetLastError(kEmptyBox), false;
    std::vector<uint8_t> cells(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        if (local[i] < 0) return SetLastError(kEmptyBox), false;
        const double v = (1 - wb) * local[i] + wb * global + bias;
        cells[i] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v));
    }

    // The cell grid scaled up to mw*n x mh*n (bilinear, edges repeated), cut to the image from its
    // bottom-left corner, is the threshold of each pixel.
    RasterImage out;
    if (!MakeBlackWhite(*this, out)) return SetLastError(out.LastError()), false;
    const GridTaps tx = MakeGridTaps(mw, n, w), ty = MakeGridTaps(mh, n, h);
    // The two cell rows around a pixel row, interpolated along x once per band (scaled by 256).
    std::vector<uint16_t> lower(w + 16), upper(w + 16);
    std::vector<uint8_t> scratch(w + 16);
    int band[2] = {-1, -1};
    auto alongX = [&](int cellRow, std::vector<uint16_t>& out) {
        const uint8_t* r = cells.data() + size_t(cellRow) * mw;
        for (uint32_t x = 0; x < w; ++x)
            out[x] =
                static_cast<uint16_t>(r[tx.first[x]] * (256 - tx.weight[x]) + r[tx.second[x]] * tx.weight[x]);
    };
    for (uint32_t y = 0; y < h; ++y) {
        if (Escape()) return false;
        SetProgress(50 + static_cast<int>(uint64_t{y} * 50 / h));
        if (band[0] != ty.first[y] || band[1] != ty.second[y]) {
            band[0] = ty.first[y];
            band[1] = ty.second[y];
            alongX(band[0], lower);
            alongX(band[1], upper);
        }
        PackRowBlended(grey->Row(y), lower.data(), upper.data(), ty.weight[y], out.Row(y), scratch.data(), w);
    }
    TakePixels(out);
    SetProgress(100);
    return true;
}

}  // namespace velloc
