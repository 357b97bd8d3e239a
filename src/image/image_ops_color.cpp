// Colour operations: grey conversion, lookup tables (light and contrast), inversion.
#include <algorithm>
#include <cstring>

#include "image_ops_util.h"

namespace velloc {
namespace {

// Applies a table to every byte of a run.
void TableRun(uint8_t* p, size_t n, const uint8_t* table) {
    // Four lookups are made per step before any write. The tail loop handles the last n mod 4
    // bytes.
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
    // Eight bytes are handled at a time through memcpy, so p needs no alignment. A bitwise not
    // equals 255 minus each byte.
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

// Maps channel values through table. Without a selection, 24-bit rows are rewritten directly and
// grey 8-bit images have their indices rewritten, since an index equals its grey level there.
// Other palette images change only their palette and, if they were grey, pass through ToGray
// afterwards. With a selection, only masked pixels inside the clamped box change, and palette
// pixels move to the nearest existing entry. Returns false for an invalid image or a null table.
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
            // The background index is a grey level too, so it follows the table.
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
    // A palette pixel cannot change colour without changing every pixel that shares its entry, so
    // each entry gets a precomputed nearest-match index. Entries past NumColors map to themselves.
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
        // The mask holds one byte per pixel, w bytes per row, with no padding.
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

// Builds one table from contrast, a percent change around 128, and brightness, an added offset,
// then applies it through ApplyTable, selection included. Example: contrast 50, brightness 10 and
// k 200 give 72 * 1.5 + 138.5 = 246.5, stored as 246. k 20 gives -23.5, clamped to 0.
bool RasterImage::AdjustLight(long brightness, long contrast) {
    if (!IsValid()) return false;
    uint8_t table[256];
    for (int k = 0; k < 256; ++k) {
        const double v = (k - 128) * static_cast<double>(100 + contrast) * 0.01 + brightness + 128 + 0.5;
        table[k] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : static_cast<long>(v));
    }
    return ApplyTable(table);
}

// Inverts the background colour, then the pixels. 24-bit and grey 8-bit images have their bytes
// inverted, only inside the mask when there is a selection. Other palette images have their
// palette entries inverted instead.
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
        // Bytes past w * bpp / 8 in each row are left alone.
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

// Converts the image to 8-bit grey with a grey palette. 24-bit pixels go through GrayRow into a
// new buffer. For palette images, each entry is first mapped to a grey level; 8-bit pixels are
// then rewritten in place, unless already grey, and 1- or 4-bit pixels are expanded into a new
// 8-bit buffer. The background index follows its entry's grey level.
bool RasterImage::ToGray() {
    if (!IsValid()) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    if (bpp == 24) {
        RasterImage out;
        if (!out.CreateForOverwrite(w, h, 8, format_)) return SetLastError(out.LastError()), false;
        out.SetGrayPalette();
        // The buffer is created for overwriting, so the padding after w bytes in each row is
        // zeroed explicitly.
        const uint32_t pad = out.Stride() - w;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* d = out.Row(y);
            ops::GrayRow(Row(y), d, w);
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
    // An index outside the palette, a negative one included, is kept as it is.
    const int background = backgroundIndex_ >= 0 && static_cast<uint32_t>(backgroundIndex_) < NumColors()
                               ? grey[backgroundIndex_]
                               : backgroundIndex_;
    if (bpp == 8) {
        // In a grey image the index already equals the grey level, so only the background is set.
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
