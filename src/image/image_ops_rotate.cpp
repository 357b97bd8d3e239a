// Turning by any angle: bilinear interpolation, background fill, right angles done exactly.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image_ops_util.h"
#include "row_bands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velloc {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Where each destination pixel centre comes from in the source, in 32.32 fixed point per row: the
// source position of destination pixel (0, y) and the step per pixel to the right.
struct InverseMap {
    double cosA, sinA;    // the inverse turn (anticlockwise by the angle, rows from the bottom)
    double srcCx, srcCy;  // source centre
    double dstCx, dstCy;  // destination centre
    void RowStart(int y, int64_t& fx, int64_t& fy) const {
        const double dx = 0.5 - dstCx, dy = y + 0.5 - dstCy;
        const double sx = cosA * dx - sinA * dy + srcCx - 0.5;
        const double sy = sinA * dx + cosA * dy + srcCy - 0.5;
        fx = std::llround(std::ldexp(sx, 32));
        fy = std::llround(std::ldexp(sy, 32));
    }
};

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The x in [0, n) with 0 <= f0 + x * step < limit, as [lo, hi) (empty when lo >= hi).
void SpanWithin(int64_t f0, int64_t step, int64_t limit, int64_t n, int64_t& lo, int64_t& hi) {
    if (step == 0) {
        lo = 0;
        hi = (f0 >= 0 && f0 < limit) ? n : 0;
    } else if (step > 0) {
        lo = -FloorDiv(f0, step);          // ceil(-f0 / step)
        hi = -FloorDiv(f0 - limit, step);  // ceil((limit - f0) / step)
    } else {
        lo = FloorDiv(f0 - limit, -step) + 1;
        hi = FloorDiv(f0, -step) + 1;
    }
    lo = std::clamp<int64_t>(lo, 0, n);
    hi = std::clamp<int64_t>(hi, lo, n);
}

// One destination pixel whose four source neighbours may lie partly or wholly outside the source: those
// outside take `background`.
template <int C>
inline void EdgePixel(const ops::Plane& src, int64_t fx, int64_t fy, const uint8_t* background, uint8_t* d) {
    const int64_t w = src.width, h = src.height;
    const int64_t ix = fx >> 32, iy = fy >> 32;
    if (!(ix >= -1 && ix < w && iy >= -1 && iy < h)) {
        for (int c = 0; c < C; ++c)
            d[c] = background[c];
        return;
    }
    const uint32_t wx = static_cast<uint32_t>(fx >> 24) & 0xFF;
    const uint32_t wy = static_cast<uint32_t>(fy >> 24) & 0xFF;
    const uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
    const uint32_t w01 = (256 - wx) * wy, w11 = wx * wy;
    const uint8_t* n[4];
    const int64_t xs[2] = {ix, ix + 1}, ys[2] = {iy, iy + 1};
    for (int k = 0; k < 4; ++k) {
        const int64_t nx = xs[k & 1], ny = ys[k >> 1];
        n[k] = (nx >= 0 && nx < w && ny >= 0 && ny < h)
                   ? src.bits + static_cast<size_t>(ny) * src.stride + nx * C
                   : background;
    }
    for (int c = 0; c < C; ++c)
        d[c] = static_cast<uint8_t>((n[0][c] * w00 + n[1][c] * w10 + n[2][c] * w01 + n[3][c] * w11 + 32768) >>
                                    16);
}

// Destination pixels [0, n) of a row whose four source neighbours all lie inside the source. The
// weighted sum is taken along x first, then along y: the same integer as the four products summed.
template <int C>
inline void InsidePixels(const ops::Plane& src, int64_t fx, int64_t fy, int64_t stepX, int64_t stepY,
                         uint8_t* __restrict d, int64_t n) {
    const uint8_t* __restrict bits = src.bits;
    const size_t stride = src.stride;
    for (int64_t x = 0; x < n; ++x, fx += stepX, fy += stepY, d += C) {
        const size_t ix = static_cast<size_t>(fx >> 32), iy = static_cast<size_t>(fy >> 32);
        const int32_t wx = static_cast<int32_t>(fx >> 24) & 0xFF;
        const int32_t wy = static_cast<int32_t>(fy >> 24) & 0xFF;
        const uint8_t* p = bits + iy * stride + ix * C;
        const uint8_t* q = p + stride;
        for (int c = 0; c < C; ++c) {
            const int32_t top = p[c] * 256 + (p[c + C] - p[c]) * wx;
            const int32_t bottom = q[c] * 256 + (q[c + C] - q[c]) * wx;
            d[c] = static_cast<uint8_t>((top * 256 + (bottom - top) * wy + 32768) >> 16);
        }
    }
}

#if defined(__SSE2__)
// InsidePixels for 3 bytes per pixel, one pixel per step with the channels side by side. Along x: the
// bytes of a pixel and of its right neighbour interleaved as 16-bit pairs, multiplied by (256 - wx, wx)
// and added pairwise. Along y in single precision: every value stays below 2^24, so each product and sum
// is exact and the result is the same integer. Loads stay within the two pixels; stores write 4 bytes
// (the fourth is the next pixel's, written next) except for the last pixel.
template <>
inline void InsidePixels<3>(const ops::Plane& src, int64_t fx, int64_t fy, int64_t stepX, int64_t stepY,
                            uint8_t* __restrict d, int64_t n) {
    const uint8_t* __restrict bits = src.bits;
    const size_t stride = src.stride;
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(32768.0f);
    auto pair = [&](const uint8_t* p, __m128i weights) {
        int32_t a, b;
        std::memcpy(&a, p, 4);      // p0 p1 p2 p3
        std::memcpy(&b, p + 2, 4);  // p2 p3 p4 p5
        const __m128i left = _mm_cvtsi32_si128(a);
        const __m128i right = _mm_srli_epi32(_mm_cvtsi32_si128(b), 8);  // p3 p4 p5 0
        const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(left, right), zero);
        return _mm_cvtepi32_ps(_mm_madd_epi16(pairs, weights));
    };
    for (int64_t x = 0; x < n; ++x, fx += stepX, fy += stepY, d += 3) {
        const size_t ix = static_cast<size_t>(fx >> 32), iy = static_cast<size_t>(fy >> 32);
        const int32_t wx = static_cast<int32_t>(fx >> 24) & 0xFF;
        const int32_t wy = static_cast<int32_t>(fy >> 24) & 0xFF;
        const uint8_t* p = bits + iy * stride + ix * 3;
        const __m128i weights = _mm_set1_epi32((wx << 16) | (256 - wx));
        const __m128 top = pair(p, weights), bottom = pair(p + stride, weights);
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(top, _mm_set1_ps(static_cast<float>(256 - wy))),
                                                 _mm_mul_ps(bottom, _mm_set1_ps(static_cast<float>(wy)))),
                                      half);
        const __m128i v = _mm_srli_epi32(_mm_cvttps_epi32(sum), 16);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, zero), zero);
        const int32_t out = _mm_cvtsi128_si32(bytes);
        if (x + 1 < n) {
            std::memcpy(d, &out, 4);
        } else {
            std::memcpy(d, &out, 3);
        }
    }
}
#endif

// Bilinear turn of a plane with C bytes per pixel; pixels outside the source take `background`.
// Reports progress through `img` and stops (false) when its escape flag is set. Each row is split into
// the span whose neighbours all lie inside the source and the edges on either side. Rows are independent,
// so bands of them run on several threads (see row_bands.h); the result does not depend on the split.
template <int C>
bool TurnPlaneBilinear(const ops::Plane& src, const ops::Plane& dst, const InverseMap& map,
                       const uint8_t* background, RasterImage* img) {
    const int64_t stepX = std::llround(std::ldexp(map.cosA, 32));
    const int64_t stepY = std::llround(std::ldexp(map.sinA, 32));
    const int64_t limitX = (int64_t{src.width} - 1) << 32, limitY = (int64_t{src.height} - 1) << 32;
    std::atomic<int> rowsDone{0};
    return ForEachRowBand(dst.height, 64, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            if (img) {
                if (img->Escape()) return false;
                img->SetProgress(static_cast<int>(int64_t{rowsDone.fetch_add(1)} * 100 / dst.height));
            }
            int64_t fx, fy;
            map.RowStart(y, fx, fy);
            int64_t loX, hiX, loY, hiY;
            SpanWithin(fx, stepX, limitX, dst.width, loX, hiX);
            SpanWithin(fy, stepY, limitY, dst.width, loY, hiY);
            const int64_t lo = std::max(loX, loY);
            const int64_t hi = std::max(lo, std::min(hiX, hiY));
            uint8_t* d = dst.bits + static_cast<size_t>(y) * dst.stride;
            for (int64_t x = 0; x < lo; ++x)
                EdgePixel<C>(src, fx + x * stepX, fy + x * stepY, background, d + x * C);
            InsidePixels<C>(src, fx + lo * stepX, fy + lo * stepY, stepX, stepY, d + lo * C, hi - lo);
            for (int64_t x = hi; x < dst.width; ++x)
                EdgePixel<C>(src, fx + x * stepX, fy + x * stepY, background, d + x * C);
        }
        return true;
    });
}

// Whether the corners of a w x h image turned by -angle about the origin lie within `tolerance` of
// those turned by -right (a multiple of 90 degrees).
bool CornersNear(double angle, int right, double w, double h, double tolerance) {
    const double a = -angle * kPi / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // Exact values for the right angle.
    const int r = ((-right % 360) + 360) % 360;
    const double cr = r == 0 ? 1 : r == 180 ? -1 : 0, sr = r == 90 ? 1 : r == 270 ? -1 : 0;
    const double corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const auto& c : corners) {
        const double dx = (ca - cr) * c[0] - (sa - sr) * c[1];
        const double dy = (sa - sr) * c[0] + (ca - cr) * c[1];
        if (std::hypot(dx, dy) > tolerance) return false;
    }
    return true;
}

}  // namespace

bool RasterImage::RotateByAngle(float degrees, bool exactRightAngles, bool keepSize) {
    if (!IsValid()) return false;
    if (!std::isfinite(degrees)) {
        SetLastError("RotateByAngle: invalid angle");
        return false;
    }
    double angle = std::fmod(static_cast<double>(degrees), 360.0);
    if (angle > 180.0) angle -= 360.0;
    if (angle <= -180.0) angle += 360.0;
    if (angle == 0.0) return true;

    const uint32_t w = Width(), h = Height();
    if (exactRightAngles && !keepSize) {
        if (CornersNear(angle, 0, w, h, 0.25)) return true;
        if (CornersNear(angle, 90, w, h, 0.25)) return Rotate90Right();
        if (CornersNear(angle, -90, w, h, 0.25)) return Rotate90Left();
        if (CornersNear(angle, 180, w, h, 0.25)) return Rotate180();
    }

    const double rad = angle * kPi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    uint32_t nw = w, nh = h;
    if (!keepSize) {
        // Bounding box of the turned corners; a hair of tolerance keeps exact sizes from rounding up.
        const double bw = w * std::fabs(c) + h * std::fabs(s), bh = w * std::fabs(s) + h * std::fabs(c);
        if (!(bw < 2147483647.0 && bh < 2147483647.0)) {
            SetLastError("Image Memory exceeded");
            return false;
        }
        nw = static_cast<uint32_t>(std::max(1.0, std::ceil(bw - 1e-6)));
        nh = static_cast<uint32_t>(std::max(1.0, std::ceil(bh - 1e-6)));
    }
    const InverseMap map{c, s, w / 2.0, h / 2.0, nw / 2.0, nh / 2.0};

    // Palette images other than 8-bit grey are turned in colour and mapped back to their palette.
    const bool grey = ops::IsGray8(*this);
    RasterImage expanded;
    const RasterImage* src = this;
    if (Bpp() != 24 && !grey) {
        if (!ops::ExpandTo24(*this, expanded)) return SetLastError(expanded.LastError()), false;
        src = &expanded;
    }
    RasterImage out;
    if (!out.CreateForOverwrite(nw, nh, grey ? 8 : 24, format_)) return SetLastError(out.LastError()), false;
    if (grey) out.SetGrayPalette();

    Rgb bg = backgroundColor_;
    if (Bpp() != 24 && backgroundIndex_ >= 0 && static_cast<uint32_t>(backgroundIndex_) < NumColors())
        bg = PaletteColor(backgroundIndex_);
    const uint8_t bgBytes[3] = {grey ? ops::GrayOf(bg.r, bg.g, bg.b) : bg.b, bg.g, bg.r};
    const ops::Plane from{const_cast<uint8_t*>(src->Bits()), src->Stride(), static_cast<int>(w),
                          static_cast<int>(h)};
    const ops::Plane to{out.Bits(), out.Stride(), static_cast<int>(nw), static_cast<int>(nh)};
    const bool done = grey ? TurnPlaneBilinear<1>(from, to, map, bgBytes, this)
                           : TurnPlaneBilinear<3>(from, to, map, bgBytes, this);
    if (!done) return false;
    ops::ZeroRowPadding(out);

    if (Bpp() != 24 && !grey) {
        RasterImage mapped;
        if (!ops::MapToPalette(out, *this, mapped)) return SetLastError(mapped.LastError()), false;
        out = std::move(mapped);
    }
    // The alpha channel turns with the picture; what comes in from outside is transparent.
    std::unique_ptr<uint8_t[]> alpha;
    if (alpha_) {
        alpha.reset(new (std::nothrow) uint8_t[size_t{nw} * nh]);
        if (!alpha) return SetLastError("RasterImage can't allocate memory"), false;
        const uint8_t clear = 0;
        TurnPlaneBilinear<1>(ops::Plane{alpha_.get(), w, static_cast<int>(w), static_cast<int>(h)},
                             ops::Plane{alpha.get(), nw, static_cast<int>(nw), static_cast<int>(nh)}, map,
                             &clear, nullptr);
    }
    TakeResized(out, std::move(alpha));
    return true;
}

}  // namespace velloc
