// Grey values of 24-bit rows, (B * 117 + G * 601 + R * 306) >> 10, with SSSE3 and AVX2 paths.
#include <cstdint>

#include "image_ops_util.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velloc::ops {
namespace {

// Grey values of one row of 24-bit pixels (blue, green, red).
void GrayRowScalar(const uint8_t* __restrict s, uint8_t* __restrict d, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
        // The weights add up to 1024, so the result never exceeds 255. White (255, 255, 255) gives
        // 255 * 1024 = 261120, and 261120 >> 10 = 255. Grey (200, 200, 200) stays 200.
        d[x] = static_cast<uint8_t>((b * 117 + g * 601 + r * 306) >> 10);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Byte shuffles that pick the blue, green and red planes of 16 pixels out of their 48 bytes (three
// registers A, B, C); -1 leaves a zero.
#define VELLOC_GRAY_MASKS(set)                                                        \
    const auto bA = set(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);  \
    const auto bB = set(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1); \
    const auto bC = set(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13); \
    const auto gA = set(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1); \
    const auto gB = set(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);  \
    const auto gC = set(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14); \
    const auto rA = set(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1); \
    const auto rB = set(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1); \
    const auto rC = set(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15)

// The same with SSSE3, 16 pixels at a time: the shuffles give the three planes, pmaddwd forms
// b * 117 + g * 601 and r * 306 in 32 bits; exact, like the scalar loop.
__attribute__((target("ssse3"))) void GrayRowSsse3(const uint8_t* __restrict s, uint8_t* __restrict d,
                                                   uint32_t width) {
    // Expands to nine 16-byte masks. Blue, for example, comes from offsets 0, 3 .. 15 of A (pixels
    // 0-5), offsets 2, 5 .. 14 of B (pixels 6-10) and offsets 1, 4 .. 13 of C (pixels 11-15).
    VELLOC_GRAY_MASKS(_mm_setr_epi8);
    // Matches the b, g, b, g order made by interleaving b16 with g16, so pmaddwd yields b * 117 +
    // g * 601 in each 32-bit element. With inputs up to 255, the signed 16-bit products stay
    // exact.
    const __m128i wBG = _mm_setr_epi16(117, 601, 117, 601, 117, 601, 117, 601);
    // Red is interleaved with zero, so each 32-bit element gets r * 306 + 0.
    const __m128i wR = _mm_setr_epi16(306, 0, 306, 0, 306, 0, 306, 0);
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    // Each pass reads 48 source bytes and writes 16 grey values. Fewer than 16 remaining pixels
    // are left to the scalar loop.
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x + 32));
        // The three masks of a plane leave zeros in each other's slots, so OR merges them into 16
        // values in pixel order.
        const __m128i blue = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, bA), _mm_shuffle_epi8(b, bB)),
                                          _mm_shuffle_epi8(c, bC));
        const __m128i green = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, gA), _mm_shuffle_epi8(b, gB)),
                                           _mm_shuffle_epi8(c, gC));
        const __m128i red = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, rA), _mm_shuffle_epi8(b, rB)),
                                         _mm_shuffle_epi8(c, rC));
        __m128i out16[2];
        for (int half = 0; half < 2; ++half) {
            // Half 0 zero-extends pixels 0-7 to 16 bits, half 1 pixels 8-15.
            const __m128i b16 = half ? _mm_unpackhi_epi8(blue, zero) : _mm_unpacklo_epi8(blue, zero);
            const __m128i g16 = half ? _mm_unpackhi_epi8(green, zero) : _mm_unpacklo_epi8(green, zero);
            const __m128i r16 = half ? _mm_unpackhi_epi8(red, zero) : _mm_unpacklo_epi8(red, zero);
            // lo covers the first four pixels of the half, hi the last four.
            const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b16, g16), wBG),
                                             _mm_madd_epi16(_mm_unpacklo_epi16(r16, zero), wR));
            const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b16, g16), wBG),
                                             _mm_madd_epi16(_mm_unpackhi_epi16(r16, zero), wR));
            // Each sum is at most 255 * 1024, so after the shift every value is in 0-255 and the
            // signed saturation of packs leaves it unchanged.
            out16[half] = _mm_packs_epi32(_mm_srli_epi32(lo, 10), _mm_srli_epi32(hi, 10));
        }
        // packus keeps the order: out16[0] gives bytes 0-7 and out16[1] bytes 8-15.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(out16[0], out16[1]));
    }
    // Handles the last width % 16 pixels; when none are left, the loop does nothing.
    GrayRowScalar(s + 3 * x, d + x, width - x);
}

// AVX2, 32 pixels at a time: each 128-bit lane works on 16 pixels exactly as above (the shuffles and
// packs stay within lanes), the low lane on the first 16, the high lane on the next 16.
__attribute__((target("avx2"))) void GrayRowAvx2(const uint8_t* __restrict s, uint8_t* __restrict d,
                                                 uint32_t width) {
// vpshufb indexes only within each 128-bit lane, so each mask is the SSSE3 mask copied into both
// lanes.
#define VELLOC_SET256(...) _mm256_broadcastsi128_si256(_mm_setr_epi8(__VA_ARGS__))
    VELLOC_GRAY_MASKS(VELLOC_SET256);
#undef VELLOC_SET256
    // On little-endian x86, 117 lands in the low 16 bits and 601 in the high 16 bits, giving the
    // same b, g weight pairs as the SSSE3 path.
    const __m256i wBG = _mm256_set1_epi32(117 | (601 << 16));
    const __m256i wR = _mm256_set1_epi32(306);
    const __m256i zero = _mm256_setzero_si256();
    uint32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t* p = s + 3 * x;
        // The low lane gets bytes 0-15 of the block and the high lane bytes 48-63. Each lane
        // therefore holds the first register of its own 16 pixels; b and c follow the same
        // pattern.
        const __m256i a = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48),
                                              reinterpret_cast<const __m128i*>(p));
        const __m256i b = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 64),
                                              reinterpret_cast<const __m128i*>(p + 16));
        const __m256i c = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 80),
                                              reinterpret_cast<const __m128i*>(p + 32));
        const __m256i blue =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, bA), _mm256_shuffle_epi8(b, bB)),
                            _mm256_shuffle_epi8(c, bC));
        const __m256i green =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, gA), _mm256_shuffle_epi8(b, gB)),
                            _mm256_shuffle_epi8(c, gC));
        const __m256i red =
            _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(a, rA), _mm256_shuffle_epi8(b, rB)),
                            _mm256_shuffle_epi8(c, rC));
        __m256i out16[2];
        // Unpacks work per lane, so half 0 handles pixels 0-7 and 16-23, and half 1 handles pixels
        // 8-15 and 24-31.
        for (int half = 0; half < 2; ++half) {
            const __m256i b16 = half ? _mm256_unpackhi_epi8(blue, zero) : _mm256_unpacklo_epi8(blue, zero);
            const __m256i g16 = half ? _mm256_unpackhi_epi8(green, zero) : _mm256_unpacklo_epi8(green, zero);
            const __m256i r16 = half ? _mm256_unpackhi_epi8(red, zero) : _mm256_unpacklo_epi8(red, zero);
            const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(b16, g16), wBG),
                                                _mm256_madd_epi16(_mm256_unpacklo_epi16(r16, zero), wR));
            const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(b16, g16), wBG),
                                                _mm256_madd_epi16(_mm256_unpackhi_epi16(r16, zero), wR));
            out16[half] = _mm256_packs_epi32(_mm256_srli_epi32(lo, 10), _mm256_srli_epi32(hi, 10));
        }
        // The lane-wise pack leaves pixels 0-15 in the low lane and 16-31 in the high lane,
        // already in row order, so the store needs no permute.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(out16[0], out16[1]));
    }
    // Fewer than 32 pixels remain. The SSSE3 path takes one more block of 16 if there is one, and
    // the scalar loop takes the rest.
    GrayRowSsse3(s + 3 * x, d + x, width - x);
}
#undef VELLOC_GRAY_MASKS
#endif

}  // namespace

void GrayRow(const uint8_t* s, uint8_t* d, uint32_t width) {
#if defined(__x86_64__) || defined(__i386__)
    // Computed once, on the first call. AVX2 is chosen over SSSE3, and SSSE3 over the scalar loop.
    static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3") ? 1 : 0;
    if (level == 2) return GrayRowAvx2(s, d, width);
    if (level == 1) return GrayRowSsse3(s, d, width);
#endif
    // Reached on other architectures and on x86 CPUs without SSSE3.
    GrayRowScalar(s, d, width);
}

}  // namespace velloc::ops
