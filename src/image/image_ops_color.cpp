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
// The same with SSSE3, 16 pixels at a time: byte shuffles pick the blue, green and red planes out of
// 48 bytes, pmaddwd forms b * 117 + g * 601 and r * 306 in 32 bits; exact, like the scalar loop.
__attribute__((target("ssse3"))) void GrayRowSsse3(const uint8_t* __restrict s, uint8_t* __restrict d,
                                                   uint32_t width) {
    const __m128i bA = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i bB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i bC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    const __m128i gA = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i gB = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
    const __m128i gC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
    const __m128i rA = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i rB = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i rC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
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

void GrayRow(const uint8_t* s, uint8_t* d, uint32_t width) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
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
        if (!out.Create(w, h, 8, format_)) return SetLastError(out.LastError()), false;
        out.SetGrayPalette();
        for (uint32_t y = 0; y < h; ++y)
            GrayRow(Row(y), out.Row(y), w);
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
