// Colour operations: grey conversion, lookup tables (light and contrast), inversion.
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "image_ops_util.h"

namespace velloc {
namespace {

// Grey values of one row of 24-bit pixels (blue, green, red).
void GrayRowScalar(const uint8_t* __restrict s, uint8_t* __restrict d, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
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
    VELLOC_GRAY_MASKS(_mm_setr_epi8);
    const __m128i wBG = _mm_setr_epi16(117, 601, 117, 601, 117, 601, 117, 601);
    const __m128i wR = _mm_setr_epi16(306, 0, 306, 0, 306, 0, 306, 0);
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x + 32));
        const __m128i blue = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, bA), _mm_shuffle_epi8(b, bB)),
                                          _mm_shuffle_epi8(c, bC));
        const __m128i green = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, gA), _mm_shuffle_epi8(b, gB)),
                                           _mm_shuffle_epi8(c, gC));
        const __m128i red = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, rA), _mm_shuffle_epi8(b, rB)),
                                         _mm_shuffle_epi8(c, rC));
        __m128i out16[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i b16 = half ? _mm_unpackhi_epi8(blue, zero) : _mm_unpacklo_epi8(blue, zero);
            const __m128i g16 = half ? _mm_unpackhi_epi8(green, zero) : _mm_unpacklo_epi8(green, zero);
            const __m128i r16 = half ? _mm_unpackhi_epi8(red, zero) : _mm_unpacklo_epi8(red, zero);
            const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b16, g16), wBG),
                                             _mm_madd_epi16(_mm_unpacklo_epi16(r16, zero), wR));
            const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b16, g16), wBG),
                                             _mm_madd_epi16(_mm_unpackhi_epi16(r16, zero), wR));
            out16[half] = _mm_packs_epi32(_mm_srli_epi32(lo, 10), _mm_srli_epi32(hi, 10));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(out16[0], out16[1]));
    }
    GrayRowScalar(s + 3 * x, d + x, width - x);
}

// AVX2, 32 pixels at a time: each 128-bit lane works on 16 pixels exactly as above (the shuffles and
// packs stay within lanes), the low lane on the first 16, the high lane on the next 16.
__attribute__((target("avx2"))) void GrayRowAvx2(const uint8_t* __restrict s, uint8_t* __restrict d,
                                                 uint32_t width) {
#define VELLOC_SET256(...) _mm256_broadcastsi128_si256(_mm_setr_epi8(__VA_ARGS__))
    VELLOC_GRAY_MASKS(VELLOC_SET256);
#undef VELLOC_SET256
    const __m256i wBG = _mm256_set1_epi32(117 | (601 << 16));
    const __m256i wR = _mm256_set1_epi32(306);
    const __m256i zero = _mm256_setzero_si256();
    uint32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const uint8_t* p = s + 3 * x;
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
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(out16[0], out16[1]));
    }
    GrayRowSsse3(s + 3 * x, d + x, width - x);
}
#undef VELLOC_GRAY_MASKS

void GrayRow(const uint8_t* s, uint8_t* d, uint32_t width) {
    static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3") ? 1 : 0;
    if (level == 2)
        GrayRowAvx2(s, d, width);
    else if (level == 1)
        GrayRowSsse3(s, d, width);
    else
        GrayRowScalar(s, d, width);
}
#else
void GrayRow(const uint8_t* s, uint8_t* d, uint32_t width) {
    GrayRowScalar(s, d, width);
}
#endif

// Applies a table to every byte of a run.
void TableRun(uint8_t* p, size_t n, const uint8_t* table) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8_t a = table[p[i]], b = table[p[i + 1]], c = table[p[i + 2]], d = table[p[i + 3]];
        p[i] = a;
        p[i + 1] = b;
        p[i + 2] = c;
        p[i + 3] = d;
    }
    for (; i < n; ++i)
        p[i] = table[p[i]];
}

void InvertRun(uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        v = ~v;
        std::memcpy(p + i, &v, 8);
    }
    for (; i < n; ++i)
        p[i] = static_cast<uint8_t>(~p[i]);
}

}  // namespace

bool RasterImage::ApplyTable(const uint8_t table[256]) {
    if (!IsValid() || !table) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    const bool grey = IsGrayScale();
    if (!selection_) {
        if (bpp == 24) {
            const size_t rowBytes = size_t{w} * 3;
            for (uint32_t y = 0; y < h; ++y)
                TableRun(Row(y), rowBytes, table);
            return true;
        }
        if (grey && bpp == 8) {  // the table applied to the palette and turned back into grey values
            for (uint32_t y = 0; y < h; ++y)
                TableRun(Row(y), w, table);
            if (backgroundIndex_ >= 0 && backgroundIndex_ < 256) backgroundIndex_ = table[backgroundIndex_];
            return true;
        }
        PaletteEntry* pal = Palette();
        for (uint32_t i = 0; i < NumColors(); ++i) {
            pal[i].blue = table[pal[i].blue];
            pal[i].green = table[pal[i].green];
            pal[i].red = table[pal[i].red];
        }
        return grey ? ToGray() : true;
    }

    // With a selection only the pixels inside the mask within its box change.
    const ImageBox box = selectionBox_;
    const int32_t x0 = std::max(0, box.left), x1 = std::min<int32_t>(w, box.right);
    const int32_t y0 = std::max(0, box.bottom), y1 = std::min<int32_t>(h, box.top);
    uint8_t remap[256];  // palette images: index of the nearest entry to each entry's new colour
    if (bpp != 24) {
        ops::PaletteMatcher matcher(*this);
        const PaletteEntry* pal = Palette();
        for (uint32_t i = 0; i < 256; ++i)
            remap[i] = i < NumColors()
                           ? matcher.Index(table[pal[i].red], table[pal[i].green], table[pal[i].blue])
                           : static_cast<uint8_t>(i);
    }
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* row = Row(y);
        const uint8_t* mask = selection_.get() + size_t(y) * w;
        for (int32_t x = x0; x < x1; ++x) {
            if (!mask[x]) continue;
            if (bpp == 24) {
                uint8_t* p = row + x * 3;
                p[0] = table[p[0]];
                p[1] = table[p[1]];
                p[2] = table[p[2]];
            } else {
                SetPixelIndex(x, y, remap[PixelIndex(x, y)]);
            }
        }
    }
    return true;
}

bool RasterImage::AdjustLight(long brightness, long contrast) {
    if (!IsValid()) return false;
    uint8_t table[256];
    for (int k = 0; k < 256; ++k) {
        const double v = (k - 128) * static_cast<double>(100 + contrast) * 0.01 + brightness + 128 + 0.5;
        table[k] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<long>(v));
    }
    return ApplyTable(table);
}

bool RasterImage::Invert() {
    if (!IsValid()) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    const bool grey = IsGrayScale();
    backgroundColor_ =
        Rgb{static_cast<uint8_t>(255 - backgroundColor_.r), static_cast<uint8_t>(255 - backgroundColor_.g),
            static_cast<uint8_t>(255 - backgroundColor_.b)};
    if (bpp == 24 || (grey && bpp == 8)) {
        // Grey images keep their grey palette (so they stay savable as grey JPEG): their values turn.
        if (grey && backgroundIndex_ >= 0 && backgroundIndex_ < 256)
            backgroundIndex_ = 255 - backgroundIndex_;
        const size_t rowBytes = size_t{w} * (bpp / 8);
        if (!selection_) {
            for (uint32_t y = 0; y < h; ++y)
                InvertRun(Row(y), rowBytes);
            return true;
        }
        const uint32_t bytes = bpp / 8;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = Row(y);
            const uint8_t* mask = selection_.get() + size_t{y} * w;
            for (uint32_t x = 0; x < w; ++x)
                if (mask[x])
                    for (uint32_t c = 0; c < bytes; ++c)
                        row[x * bytes + c] = static_cast<uint8_t>(255 - row[x * bytes + c]);
        }
        return true;
    }
    PaletteEntry* pal = Palette();
    for (uint32_t i = 0; i < NumColors(); ++i) {
        pal[i].blue = static_cast<uint8_t>(255 - pal[i].blue);
        pal[i].green = static_cast<uint8_t>(255 - pal[i].green);
        pal[i].red = static_cast<uint8_t>(255 - pal[i].red);
    }
    return true;
}

bool RasterImage::ToGray() {
    if (!IsValid()) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    if (bpp == 24) {
        RasterImage out;
        if (!out.CreateForOverwrite(w, h, 8, format_)) return SetLastError(out.LastError()), false;
        out.SetGrayPalette();
        const uint32_t pad = out.Stride() - w;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* d = out.Row(y);
            GrayRow(Row(y), d, w);
            for (uint32_t k = 0; k < pad; ++k)
                d[w + k] = 0;
        }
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
