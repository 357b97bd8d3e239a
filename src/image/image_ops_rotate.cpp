// Turning by any angle: bilinear interpolation, background fill, right angles done exactly.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "image_ops_util.h"
#include "row_bands.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velloc {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kPrefetchAhead = 160;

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

constexpr int64_t kOne = int64_t{1} << 32;  // one pixel in 32.32 fixed point

// n pixels of the background colour from d on.
template <int C>
void FillPixels(uint8_t* d, const uint8_t* background, int64_t n) {
    if (n <= 0) return;
    if (C == 1) {
        std::memset(d, background[0], static_cast<size_t>(n));
        return;
    }
    std::memcpy(d, background, C);
    for (int64_t done = 1; done < n;) {  // doubling copies of what is already there
        const int64_t more = std::min(done, n - done);
        std::memcpy(d + done * C, d, static_cast<size_t>(more) * C);
        done += more;
    }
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
    const int64_t aheadX = stepX * kPrefetchAhead, aheadY = stepY * kPrefetchAhead;
    const uintptr_t base = reinterpret_cast<uintptr_t>(bits);
    for (int64_t x = 0; x < n; ++x, fx += stepX, fy += stepY, d += 3) {
        const size_t ix = static_cast<size_t>(fx >> 32), iy = static_cast<size_t>(fy >> 32);
        const int32_t wx = static_cast<int32_t>(fx >> 24) & 0xFF;
        const int32_t wy = static_cast<int32_t>(fy >> 24) & 0xFF;
        const uint8_t* p = bits + iy * stride + ix * 3;
        {
            const uintptr_t ax = static_cast<uintptr_t>((fx + aheadX) >> 32);
            const uintptr_t ay = static_cast<uintptr_t>(((fy + aheadY) >> 32) + 1);
            __builtin_prefetch(reinterpret_cast<const void*>(base + ay * stride + ax * 3));
        }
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

#if defined(__x86_64__)
#define VELLOC_AVX2 __attribute__((target("avx2")))

// Four 64-bit positions f, f + step, f + 2 step, f + 3 step from the first.
VELLOC_AVX2 inline __m256i FourPositions(int64_t f, int64_t step) {
    return _mm256_setr_epi64x(f, f + step, f + 2 * step, f + 3 * step);
}

// The whole parts and 8-bit weights (bits 24..31 of the fraction) of eight 32.32 positions, four in a
// and four in b, as eight 32-bit lanes each.
VELLOC_AVX2 inline void WholeAndWeight(__m256i a, __m256i b, __m256i& whole, __m256i& weight) {
    const __m256i split = _mm256_setr_epi32(1, 3, 5, 7, 0, 2, 4, 6);  // whole parts low, fractions high
    const __m256i sa = _mm256_permutevar8x32_epi32(a, split), sb = _mm256_permutevar8x32_epi32(b, split);
    whole = _mm256_permute2x128_si256(sa, sb, 0x20);
    weight = _mm256_srli_epi32(_mm256_permute2x128_si256(sa, sb, 0x31), 24);
}

// Two pixels' 8 source bytes of one row as the two halves of a 128-bit value.
VELLOC_AVX2 inline __m128i TwoPixels(const uint8_t* a, const uint8_t* b) {
    const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(lo), reinterpret_cast<const double*>(b)));
}

// Pixels a, b in the low 128 bits and c, e in the high: the 8 bytes at each (s + offset) for the upper
// source row, at (s + offset + stride - 2) for the lower.
VELLOC_AVX2 inline __m256i FourPixels(const uint8_t* s, int a, int b, int c, int e) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(TwoPixels(s + a, s + b)), TwoPixels(s + c, s + e),
                                   1);
}

// Along x for the two pixels of each 128-bit half, from their loaded bytes and the shuffle that puts
// each pixel's own 3 bytes, then each right neighbour's 3, into 4-byte slots: 16-bit sums
// p * (256 - wx) + p' * wx with w the (wx, wx) pairs of those pixels, moved down by 32768.
VELLOC_AVX2 inline __m256i AlongX(__m256i bytes, __m256i slots, __m256i w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i sorted = _mm256_shuffle_epi8(bytes, slots);
    const __m256i l = _mm256_unpacklo_epi8(sorted, zero), r = _mm256_unpackhi_epi8(sorted, zero);
    return _mm256_xor_si256(_mm256_add_epi16(_mm256_mullo_epi16(l, v), _mm256_mullo_epi16(r, w)),
                            _mm256_set1_epi16(static_cast<short>(0x8000)));
}

// Along y for the four channels of one pixel of each half: (top * (256 - wy) + bottom * wy + 32768) >> 16.
VELLOC_AVX2 inline __m256i AlongY(__m256i topBottom, __m256i wy2) {
    const __m256i back = _mm256_set1_epi32(32768 * 256 + 32768);
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(topBottom, wy2), back), 16);
}

// The first 8 x floor(n / 8) pixels of InsidePixels<3>, eight at a time with AVX2; returns how many it
// did. Same integers as the loops above: along x in 16 bits (p * (256 - wx) + p' * wx stays below
// 65536, and wrapping products are exact there), along y in 32 bits with pmaddwd on the two sums moved
// down by 32768 into signed range, the 32768 x 256 added back with the rounding. Each pixel reads 8
// bytes of the upper source row from its own first byte and 8 of the lower row ending with its right
// neighbour's last byte: the upper row is never the last and the lower never the first, so no load
// leaves the plane. Byte offsets are 32-bit: planes of 2 GB or more are left to the loop above.
VELLOC_AVX2 int64_t InsidePixels24Avx2(const ops::Plane& src, int64_t fx, int64_t fy, int64_t stepX,
                                       int64_t stepY, uint8_t* __restrict d, int64_t n) {
    const size_t stride = src.stride;
    if (n < 8 || static_cast<uint64_t>(src.height) * stride + 8 >= (uint64_t{1} << 31)) return 0;
    const uint8_t* upper = src.bits;
    const uint8_t* lower = src.bits + stride - 2;
    const __m256i strideV = _mm256_set1_epi32(static_cast<int>(stride));
    const __m256i i256 = _mm256_set1_epi32(256);
    // Own bytes of both pixels of a half, then the right neighbours' (upper row from byte 0, lower from 2).
    const __m256i upperSlots = _mm256_setr_epi8(0, 1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1, 0, 1,
                                                2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1);
    const __m256i lowerSlots = _mm256_setr_epi8(2, 3, 4, -1, 10, 11, 12, -1, 5, 6, 7, -1, 13, 14, 15, -1, 2,
                                                3, 4, -1, 10, 11, 12, -1, 5, 6, 7, -1, 13, 14, 15, -1);
    // Four BGRX pixels of each half to their 12 bytes, then the two halves' 12 bytes side by side.
    const __m256i pack3 = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                           5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    __m256i x0 = FourPositions(fx, stepX), x1 = FourPositions(fx + 4 * stepX, stepX);
    __m256i y0 = FourPositions(fy, stepY), y1 = FourPositions(fy + 4 * stepY, stepY);
    const __m256i stepX8 = _mm256_set1_epi64x(8 * stepX), stepY8 = _mm256_set1_epi64x(8 * stepY);
    // The lower source row a little ahead is asked for early: along a slanted row the processor's own
    // prefetching does not see the pattern.
    const uintptr_t base = reinterpret_cast<uintptr_t>(src.bits);
    int64_t aheadX = fx + stepX * kPrefetchAhead, aheadY = fy + stepY * kPrefetchAhead;
    alignas(32) int o[8];
    const int64_t groups = n / 8;
    for (int64_t g = 0; g < groups; ++g, d += 24, aheadX += 8 * stepX, aheadY += 8 * stepY) {
        __builtin_prefetch(reinterpret_cast<const void*>(base +
                                                         (static_cast<uintptr_t>(aheadY >> 32) + 1) * stride +
                                                         static_cast<uintptr_t>(aheadX >> 32) * 3));
        __m256i ix, wx, iy, wy;
        WholeAndWeight(x0, x1, ix, wx);
        WholeAndWeight(y0, y1, iy, wy);
        x0 = _mm256_add_epi64(x0, stepX8);
        x1 = _mm256_add_epi64(x1, stepX8);
        y0 = _mm256_add_epi64(y0, stepY8);
        y1 = _mm256_add_epi64(y1, stepY8);
        _mm256_store_si256(reinterpret_cast<__m256i*>(o),
                           _mm256_add_epi32(_mm256_mullo_epi32(iy, strideV),
                                            _mm256_add_epi32(ix, _mm256_add_epi32(ix, ix))));
        // Pixels 0, 1 | 4, 5 and 2, 3 | 6, 7, each with its (wx, wx) and (256 - wy, wy) as 16-bit pairs.
        const __m256i wx2 = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
        const __m256i wy2 = _mm256_or_si256(_mm256_sub_epi32(i256, wy), _mm256_slli_epi32(wy, 16));
        const __m256i w01 = _mm256_unpacklo_epi32(wx2, wx2), w23 = _mm256_unpackhi_epi32(wx2, wx2);
        const __m256i t01 = AlongX(FourPixels(upper, o[0], o[1], o[4], o[5]), upperSlots, w01);
        const __m256i b01 = AlongX(FourPixels(lower, o[0], o[1], o[4], o[5]), lowerSlots, w01);
        const __m256i t23 = AlongX(FourPixels(upper, o[2], o[3], o[6], o[7]), upperSlots, w23);
        const __m256i b23 = AlongX(FourPixels(lower, o[2], o[3], o[6], o[7]), lowerSlots, w23);
        const __m256i c0 = AlongY(_mm256_unpacklo_epi16(t01, b01), _mm256_shuffle_epi32(wy2, 0x00));
        const __m256i c1 = AlongY(_mm256_unpackhi_epi16(t01, b01), _mm256_shuffle_epi32(wy2, 0x55));
        const __m256i c2 = AlongY(_mm256_unpacklo_epi16(t23, b23), _mm256_shuffle_epi32(wy2, 0xAA));
        const __m256i c3 = AlongY(_mm256_unpackhi_epi16(t23, b23), _mm256_shuffle_epi32(wy2, 0xFF));
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(c0, c1), _mm256_packus_epi32(c2, c3));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, pack3), join);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm256_extracti128_si256(packed, 1));
    }
    return groups * 8;
}
#undef VELLOC_AVX2
#endif

// InsidePixels for C bytes per pixel with the fastest loop the processor has.
template <int C>
inline void InsideSpan(const ops::Plane& src, int64_t fx, int64_t fy, int64_t stepX, int64_t stepY,
                       uint8_t* d, int64_t n) {
#if defined(__x86_64__)
    if constexpr (C == 3) {
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) {
            const int64_t done = InsidePixels24Avx2(src, fx, fy, stepX, stepY, d, n);
            fx += done * stepX;
            fy += done * stepY;
            d += done * C;
            n -= done;
        }
    }
#endif
    InsidePixels<C>(src, fx, fy, stepX, stepY, d, n);
}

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
            // [near, far): some neighbour inside the source (whole part -1 ... size - 1); within it
            // [lo, hi): all four inside (whole part 0 ... size - 2). Outside [near, far) only background.
            int64_t nearX, farX, nearY, farY, loX, hiX, loY, hiY;
            SpanWithin(fx + kOne, stepX, limitX + 2 * kOne, dst.width, nearX, farX);
            SpanWithin(fy + kOne, stepY, limitY + 2 * kOne, dst.width, nearY, farY);
            SpanWithin(fx, stepX, limitX, dst.width, loX, hiX);
            SpanWithin(fy, stepY, limitY, dst.width, loY, hiY);
            const int64_t near = std::max(nearX, nearY), far = std::max(near, std::min(farX, farY));
            int64_t lo = std::clamp(std::max(loX, loY), near, far);
            const int64_t hi = std::clamp(std::min(hiX, hiY), lo, far);
            if (hi == lo) lo = far;  // no inside span: the edge loop takes the whole of [near, far)
            uint8_t* d = dst.bits + static_cast<size_t>(y) * dst.stride;
            FillPixels<C>(d, background, near);
            for (int64_t x = near; x < lo; ++x)
                EdgePixel<C>(src, fx + x * stepX, fy + x * stepY, background, d + x * C);
            InsideSpan<C>(src, fx + lo * stepX, fy + lo * stepY, stepX, stepY, d + lo * C, hi - lo);
            for (int64_t x = hi; x < far; ++x)
                EdgePixel<C>(src, fx + x * stepX, fy + x * stepY, background, d + x * C);
            FillPixels<C>(d + far * C, background, dst.width - far);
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
