// Scaling: bilinear resampling to any size, and the fast shrink by block means.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image_ops_util.h"

namespace velloc {
namespace {

constexpr const char* kNoMemory = "RasterImage can't allocate memory";

// Rounded division by a fixed divisor without a divide instruction: exact for the numerators the
// shrink produces (below 511 * count with count < 32768); larger counts divide directly.
struct Divider {
    uint64_t magic = 0;
    uint64_t divisor = 1;
    explicit Divider(uint64_t d = 1) : divisor(d) {
        if (d < 65536) magic = (uint64_t{1} << 40) / d + 1;
    }
    uint64_t operator()(uint64_t n) const { return magic ? (n * magic) >> 40 : n / divisor; }
};

// Exactly half the size in both directions: each destination pixel is the rounded mean of its 2 x 2
// source block. Bilinear sampling at this scale gives the same values, so both operations use it.
template <int C>
bool HalvePlane(const ops::Plane& src, const ops::Plane& dst, RasterImage* img) {
    for (int y = 0; y < dst.height; ++y) {
        if (img) {
            if (img->Escape()) return false;
            img->SetProgress(static_cast<int>(int64_t{y} * 100 / dst.height));
        }
        const uint8_t* a = src.bits + static_cast<size_t>(2 * y) * src.stride;
        ops::HalveRows(a, a + src.stride, dst.bits + static_cast<size_t>(y) * dst.stride, dst.width, C);
    }
    return true;
}

bool IsHalf(const ops::Plane& src, const ops::Plane& dst) {
    return src.width == 2 * dst.width && src.height == 2 * dst.height;
}

// Bilinear taps along one axis: for each destination index the first source index and the weight of
// the next one in 1/256 (0 at the edges, where the edge pixel repeats).
struct Taps {
    std::vector<int32_t> first;
    std::vector<uint16_t> weight;
};

Taps MakeTaps(int srcSize, int dstSize) {
    Taps t;
    t.first.resize(dstSize);
    t.weight.resize(dstSize);
    const double scale = static_cast<double>(srcSize) / dstSize;
    for (int d = 0; d < dstSize; ++d) {
        const double s = (d + 0.5) * scale - 0.5;
        int i = static_cast<int>(std::floor(s));
        int w = static_cast<int>(std::lround((s - i) * 256));
        if (w == 256) ++i, w = 0;
        if (i < 0) i = 0, w = 0;
        if (i >= srcSize - 1) i = srcSize - 1, w = 0;
        t.first[d] = i;
        t.weight[d] = static_cast<uint16_t>(w);
    }
    return t;
}

// Two source rows blended along y into 16-bit values scaled by 256; blocks of 16 let the compiler use
// vector instructions.
void VerticalBlend(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t* __restrict out,
                   size_t n, uint32_t wy) {
    const uint16_t w1 = static_cast<uint16_t>(wy), w0 = static_cast<uint16_t>(256 - wy);
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (int k = 0; k < 16; ++k)
            out[i + k] = static_cast<uint16_t>(a[i + k] * w0 + b[i + k] * w1);
    for (; i < n; ++i)
        out[i] = static_cast<uint16_t>(a[i] * w0 + b[i] * w1);
}

// The blended row interpolated along x. `v` has C spare values past its end (read with weight 0).
template <int C>
void HorizontalRow(const uint16_t* __restrict v, uint8_t* __restrict out, const Taps& tx, int dstWidth) {
    const int32_t* first = tx.first.data();
    const uint16_t* weight = tx.weight.data();
    for (int d = 0; d < dstWidth; ++d) {
        const uint16_t* p = v + first[d] * C;
        const uint32_t w1 = weight[d], w0 = 256 - w1;
        for (int c = 0; c < C; ++c)
            out[d * C + c] = static_cast<uint8_t>((p[c] * w0 + p[c + C] * w1 + 32768) >> 16);
    }
}

// Bilinear resampling with the edge pixels repeated. Progress per row through img (when given); false
// when its escape flag stops the work or memory runs out.
template <int C>
bool ResamplePlane(const ops::Plane& src, const ops::Plane& dst, RasterImage* img) {
    if (IsHalf(src, dst)) return HalvePlane<C>(src, dst, img);
    const Taps tx = MakeTaps(src.width, dst.width), ty = MakeTaps(src.height, dst.height);
    const size_t n = static_cast<size_t>(src.width) * C;
    std::unique_ptr<uint16_t[]> blended(new (std::nothrow) uint16_t[n + C]);
    if (!blended) return false;
    std::fill(blended.get() + n, blended.get() + n + C, 0);
    for (int y = 0; y < dst.height; ++y) {
        if (img) {
            if (img->Escape()) return false;
            img->SetProgress(static_cast<int>(int64_t{y} * 100 / dst.height));
        }
        const int sy = ty.first[y];
        const uint8_t* a = src.bits + static_cast<size_t>(sy) * src.stride;
        const uint8_t* b = ty.weight[y] ? a + src.stride : a;
        VerticalBlend(a, b, blended.get(), n, ty.weight[y]);
        HorizontalRow<C>(blended.get(), dst.bits + static_cast<size_t>(y) * dst.stride, tx, dst.width);
    }
    return true;
}

// Running-sum distribution of source indices over a smaller destination: index i goes to out[i].
std::vector<int32_t> Distribute(int srcSize, int dstSize) {
    std::vector<int32_t> out(srcSize);
    int64_t acc = 0;
    int32_t d = 0;
    for (int i = 0; i < srcSize; ++i) {
        out[i] = d;
        acc += dstSize;
        if (acc >= srcSize) {
            acc -= srcSize;
            ++d;
        }
    }
    return out;
}

// Block means: each destination pixel is the rounded mean, per channel, of the source pixels that fall
// into it (columns and rows handed out by running sums). Column sums over the rows of a block are kept
// in Acc, which must hold 255 times the most rows a block gets.
template <int C, typename Acc>
bool ShrinkBlocks(const ops::Plane& src, const ops::Plane& dst, RasterImage* img) {
    auto progress = [&](int y) {
        if (!img) return true;
        if (img->Escape()) return false;
        img->SetProgress(static_cast<int>(int64_t{y} * 100 / dst.height));
        return true;
    };
    const std::vector<int32_t> colOf = Distribute(src.width, dst.width);
    const std::vector<int32_t> rowOf = Distribute(src.height, dst.height);
    std::vector<int32_t> colStart(dst.width + 1, src.width);
    for (int x = src.width - 1; x >= 0; --x)
        colStart[colOf[x]] = x;
    const size_t n = static_cast<size_t>(src.width) * C;
    std::unique_ptr<Acc[]> acc(new (std::nothrow) Acc[n]);
    if (!acc) return false;
    int sy = 0;
    for (int y = 0; y < dst.height; ++y) {
        if (!progress(y)) return false;
        std::memset(acc.get(), 0, n * sizeof(Acc));
        uint64_t rowsIn = 0;
        for (; sy < src.height && rowOf[sy] == y; ++sy, ++rowsIn) {
            const uint8_t* __restrict s = src.bits + static_cast<size_t>(sy) * src.stride;
            Acc* __restrict a = acc.get();
            size_t i = 0;
            for (; i + 16 <= n; i += 16)
                for (int k = 0; k < 16; ++k)
                    a[i + k] += s[i + k];
            for (; i < n; ++i)
                a[i] += s[i];
        }
        // Columns per destination pixel take at most two values; one divider each.
        uint64_t runs[2] = {0, 0};
        Divider dividers[2];
        uint8_t* d = dst.bits + static_cast<size_t>(y) * dst.stride;
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = colStart[x], x1 = colStart[x + 1];
            const uint64_t run = static_cast<uint64_t>(x1 - x0);
            int k = runs[0] == run ? 0 : runs[1] == run ? 1 : -1;
            if (k < 0) {
                k = runs[0] == 0 ? 0 : 1;
                runs[k] = run;
                dividers[k] = Divider(2 * run * rowsIn);
            }
            uint64_t sum[C] = {};  // up to 255 x the pixels of the block: past 32 bits on big images
            for (int sx = x0; sx < x1; ++sx)
                for (int c = 0; c < C; ++c)
                    sum[c] += acc[sx * C + c];
            for (int c = 0; c < C; ++c)
                d[x * C + c] = static_cast<uint8_t>(dividers[k](2 * sum[c] + run * rowsIn));
        }
    }
    return true;
}

// FastShrink's kernel: exactly half the size in both directions takes the 2 x 2 path, other sizes the
// block means with 32-bit column sums unless a block has too many rows for them.
template <int C>
bool ShrinkPlane(const ops::Plane& src, const ops::Plane& dst, RasterImage* img) {
    if (IsHalf(src, dst)) return HalvePlane<C>(src, dst, img);
    const uint64_t mostRows = (static_cast<uint64_t>(src.height) + dst.height - 1) / dst.height;
    return mostRows * 255 <= UINT32_MAX ? ShrinkBlocks<C, uint32_t>(src, dst, img)
                                        : ShrinkBlocks<C, uint64_t>(src, dst, img);
}

}  // namespace

// Shared by ResampleTo and FastShrink: runs kernel on the pixels (8-bit grey and 24-bit directly, other
// palette images in colour, mapped back to their palette) and on the alpha channel, then swaps the result in.
template <typename Kernel1, typename Kernel3>
static bool ScaleImage(RasterImage& img, uint32_t nw, uint32_t nh, Kernel1 kernel1, Kernel3 kernel3,
                       std::unique_ptr<uint8_t[]>& alphaOut, RasterImage& out) {
    const bool grey = ops::IsGray8(img);
    RasterImage expanded;
    const RasterImage* src = &img;
    if (img.Bpp() != 24 && !grey) {
        if (!ops::ExpandTo24(img, expanded)) return img.SetLastError(expanded.LastError()), false;
        src = &expanded;
    }
    if (!out.CreateForOverwrite(nw, nh, grey ? 8 : 24, img.Format()))
        return img.SetLastError(out.LastError()), false;
    if (grey) out.SetGrayPalette();
    const ops::Plane from{const_cast<uint8_t*>(src->Bits()), src->Stride(), static_cast<int>(src->Width()),
                          static_cast<int>(src->Height())};
    const ops::Plane to{out.Bits(), out.Stride(), static_cast<int>(nw), static_cast<int>(nh)};
    if (!(grey ? kernel1(from, to, &img) : kernel3(from, to, &img))) {
        if (!img.Escape()) img.SetLastError(kNoMemory);
        return false;
    }
    ops::ZeroRowPadding(out);
    if (img.Bpp() != 24 && !grey) {
        RasterImage mapped;
        if (!ops::MapToPalette(out, img, mapped)) return img.SetLastError(mapped.LastError()), false;
        out = std::move(mapped);
    }
    if (img.HasAlpha()) {
        alphaOut.reset(new (std::nothrow) uint8_t[size_t{nw} * nh]);
        const ops::Plane a{const_cast<uint8_t*>(img.Alpha()), img.Width(), static_cast<int>(img.Width()),
                           static_cast<int>(img.Height())};
        if (!alphaOut ||
            !kernel1(a, ops::Plane{alphaOut.get(), nw, static_cast<int>(nw), static_cast<int>(nh)}, nullptr))
            return img.SetLastError(kNoMemory), false;
    }
    return true;
}

bool RasterImage::ResampleTo(long newWidth, long newHeight) {
    if (!IsValid()) return false;
    if (newWidth <= 0 || newHeight <= 0) {
        SetLastError("RasterImage::Create : width and height must be greater than zero");
        return false;
    }
    if (newWidth > INT32_MAX || newHeight > INT32_MAX || !ImageSizeAllowed(newWidth, newHeight, Bpp())) {
        SetLastError("Image Memory exceeded");
        return false;
    }
    const uint32_t nw = static_cast<uint32_t>(newWidth), nh = static_cast<uint32_t>(newHeight);
    if (nw == Width() && nh == Height()) return true;
    RasterImage out;
    std::unique_ptr<uint8_t[]> alpha;
    if (!ScaleImage(*this, nw, nh, ResamplePlane<1>, ResamplePlane<3>, alpha, out)) return false;
    TakeResized(out, std::move(alpha));
    return true;
}

bool RasterImage::FastShrink(long newWidth, long newHeight) {
    if (!IsValid()) return false;
    if (newWidth > static_cast<long>(Width()) || newHeight > static_cast<long>(Height())) {
        SetLastError("FastShrink can't enlarge image");
        return false;
    }
    if (newWidth <= 0 || newHeight <= 0) {
        SetLastError("RasterImage::Create : width and height must be greater than zero");
        return false;
    }
    const uint32_t nw = static_cast<uint32_t>(newWidth), nh = static_cast<uint32_t>(newHeight);
    if (nw == Width() && nh == Height()) return true;
    RasterImage out;
    std::unique_ptr<uint8_t[]> alpha;
    if (!ScaleImage(*this, nw, nh, ShrinkPlane<1>, ShrinkPlane<3>, alpha, out)) return false;
    TakeResized(out, std::move(alpha));
    return true;
}

}  // namespace velloc
