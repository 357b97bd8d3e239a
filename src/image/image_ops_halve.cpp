// Halving of pixel rows: rounded 2 x 2 means, with SSSE3 and AVX2 paths for 24-bit rows.
#include <array>
#include <cstdint>

#include "image_ops_util.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace velloc::ops {
namespace {

// Rounded 2 x 2 means of one pair of rows with C bytes per pixel (the destination is half as wide).
template <int C>
void HalveRowsScalar(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict d,
                     int dstWidth) {
    for (int x = 0; x < dstWidth; ++x)
        for (int c = 0; c < C; ++c) {
            const int i = 2 * x * C + c;
            d[x * C + c] = static_cast<uint8_t>((a[i] + a[i + C] + b[i] + b[i + C] + 2) >> 2);
        }
}

#if defined(__x86_64__) || defined(__i386__)
// Byte shuffles for halving 24-bit rows, 8 destination pixels (48 source bytes in three 16-byte registers)
// at a time: output register j holds the pairs to add for values 8j..8j+7, value v being channel v % 3 of
// destination pixel v / 3, from source bytes s = 6 (v / 3) + v % 3 and s + 3. masks[j][r] picks those
// bytes out of source register r (-1 gives zero); register j needs sources kFirst[j]..kLast[j] only.
using HalveMaskTable = std::array<std::array<std::array<int8_t, 16>, 3>, 3>;
constexpr int kFirst[3] = {0, 0, 1}, kLast[3] = {1, 2, 2};

const HalveMaskTable& HalveMasks() {
    alignas(16) static const HalveMaskTable masks = [] {
        HalveMaskTable m{};
        for (int j = 0; j < 3; ++j)
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 16; ++k) {
                    const int v = 8 * j + k / 2;
                    const int src = 6 * (v / 3) + v % 3 + (k % 2) * 3;
                    m[j][r][k] = static_cast<int8_t>(src / 16 == r ? src % 16 : -1);
                }
        return m;
    }();
    return masks;
}

// SSSE3: the shuffles put each channel of a pixel pair side by side, pmaddubsw adds the pairs, the two
// rows are added and the sums rounded.
__attribute__((target("ssse3"))) void HalveRows24Ssse3(const uint8_t* __restrict a,
                                                       const uint8_t* __restrict b, uint8_t* __restrict d,
                                                       int dstWidth) {
    const HalveMaskTable& m = HalveMasks();
    __m128i masks[3][3];
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 3; ++r)
            masks[j][r] = _mm_load_si128(reinterpret_cast<const __m128i*>(m[j][r].data()));
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 8 <= dstWidth; x += 8) {
        __m128i sum[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
        for (const uint8_t* row : {a + x * 6, b + x * 6}) {
            const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 32))};
            for (int j = 0; j < 3; ++j) {
                __m128i pairs = _mm_shuffle_epi8(in[kFirst[j]], masks[j][kFirst[j]]);
                for (int r = kFirst[j] + 1; r <= kLast[j]; ++r)
                    pairs = _mm_or_si128(pairs, _mm_shuffle_epi8(in[r], masks[j][r]));
                sum[j] = _mm_add_epi16(sum[j], _mm_maddubs_epi16(pairs, ones));
            }
        }
        for (int j = 0; j < 3; ++j)
            sum[j] = _mm_srli_epi16(_mm_add_epi16(sum[j], two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 3), _mm_packus_epi16(sum[0], sum[1]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x * 3 + 16), _mm_packus_epi16(sum[2], sum[2]));
    }
    HalveRowsScalar<3>(a + x * 6, b + x * 6, d + x * 3, dstWidth - x);
}

// AVX2: the same on 16 destination pixels, the low 128-bit lane on the first 8, the high lane on the next
// 8 (shuffles, adds and packs all stay within lanes).
__attribute__((target("avx2"))) void HalveRows24Avx2(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                                     uint8_t* __restrict d, int dstWidth) {
    const HalveMaskTable& m = HalveMasks();
    __m256i masks[3][3];
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 3; ++r)
            masks[j][r] =
                _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m[j][r].data())));
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi16(2);
    int x = 0;
    for (; x + 16 <= dstWidth; x += 16) {
        __m256i sum[3] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
        for (const uint8_t* row : {a + x * 6, b + x * 6}) {
            __m256i in[3];
            for (int r = 0; r < 3; ++r)
                in[r] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + 48 + 16 * r),
                                            reinterpret_cast<const __m128i*>(row + 16 * r));
            for (int j = 0; j < 3; ++j) {
                __m256i pairs = _mm256_shuffle_epi8(in[kFirst[j]], masks[j][kFirst[j]]);
                for (int r = kFirst[j] + 1; r <= kLast[j]; ++r)
                    pairs = _mm256_or_si256(pairs, _mm256_shuffle_epi8(in[r], masks[j][r]));
                sum[j] = _mm256_add_epi16(sum[j], _mm256_maddubs_epi16(pairs, ones));
            }
        }
        for (int j = 0; j < 3; ++j)
            sum[j] = _mm256_srli_epi16(_mm256_add_epi16(sum[j], two), 2);
        const __m256i first = _mm256_packus_epi16(sum[0], sum[1]);   // per lane: values 0-15
        const __m256i second = _mm256_packus_epi16(sum[2], sum[2]);  // per lane: values 16-23 (twice)
        uint8_t* out = d + x * 3;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(first));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_castsi256_si128(second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_extracti128_si256(first, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 40), _mm256_extracti128_si256(second, 1));
    }
    HalveRows24Ssse3(a + x * 6, b + x * 6, d + x * 3, dstWidth - x);
}
#endif

}  // namespace

void HalveRows(const uint8_t* a, const uint8_t* b, uint8_t* d, int dstWidth, int channels) {
#if defined(__x86_64__) || defined(__i386__)
    static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3") ? 1 : 0;
    if (channels == 3 && level == 2) return HalveRows24Avx2(a, b, d, dstWidth);
    if (channels == 3 && level == 1) return HalveRows24Ssse3(a, b, d, dstWidth);
#endif
    if (channels == 3)
        HalveRowsScalar<3>(a, b, d, dstWidth);
    else
        HalveRowsScalar<1>(a, b, d, dstWidth);
}

}  // namespace velloc::ops
