// Exact geometry: mirroring, right-angle turns and cropping. Pixels, selection mask and alpha channel
// move together.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image_ops_util.h"

namespace velloc {
namespace {

// Reads a palette index. A 4-bit row keeps the even pixel in the high nibble, and a 1-bit row
// keeps the leftmost pixel in the top bit.
inline uint8_t GetIndex(const uint8_t* row, uint32_t x, uint32_t bpp) {
    if (bpp == 8) return row[x];
    if (bpp == 4) return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Writes only the bits of pixel x and keeps its neighbours in the same byte.
inline void SetIndex(uint8_t* row, uint32_t x, uint32_t bpp, uint8_t v) {
    if (bpp == 8) {
        row[x] = v;
    } else if (bpp == 4) {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F))
                    : static_cast<uint8_t>((b & 0x0F) | (v << 4));
    } else {
        uint8_t& b = row[x >> 3];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        b = (v & 1) ? (b | bit) : (b & ~bit);
    }
}

// Mirrors one row of `width` pixels in place.
void MirrorRow(uint8_t* row, uint32_t width, uint32_t bpp) {
    // Swaps three-byte pixels from both ends towards the middle. A one-pixel row is left
    // unchanged.
    if (bpp == 24) {
        uint8_t* a = row;
        uint8_t* b = row + (width - 1) * 3;
        for (; a < b; a += 3, b -= 3) {
            std::swap(a[0], b[0]);
            std::swap(a[1], b[1]);
            std::swap(a[2], b[2]);
        }
    } else if (bpp == 8) {
        std::reverse(row, row + width);
    } else {
        // Sub-byte pixels are swapped through GetIndex and SetIndex, because reversing whole bytes
        // would leave the bits inside each byte in their old order.
        for (uint32_t x = 0, y = width - 1; x < y; ++x, --y) {
            const uint8_t vx = GetIndex(row, x, bpp), vy = GetIndex(row, y, bpp);
            SetIndex(row, x, bpp, vy);
            SetIndex(row, y, bpp, vx);
        }
    }
}

void MirrorMaskRows(uint8_t* mask, uint32_t w, uint32_t h) {
    for (uint32_t y = 0; y < h; ++y)
        std::reverse(mask + size_t{y} * w, mask + size_t{y} * w + w);
}

// Swaps row y with row h - 1 - y. The middle row of an odd height stays where it is.
void SwapMaskRows(uint8_t* mask, uint32_t w, uint32_t h) {
    for (uint32_t y = 0; y < h / 2; ++y)
        std::swap_ranges(mask + size_t{y} * w, mask + size_t{y} * w + w, mask + size_t{h - 1 - y} * w);
}

// Bounding box of the nonzero bytes of a mask (y from the bottom, right and top exclusive).
ImageBox BoxOfMask(const uint8_t* mask, uint32_t w, uint32_t h) {
    // Each minimum starts at the far edge and each maximum at 0, so an empty mask leaves left at
    // w, bottom at h, and right and top at 0.
    ImageBox box{static_cast<int32_t>(w), 0, 0, static_cast<int32_t>(h)};
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = mask + size_t{y} * w;
        for (uint32_t x = 0; x < w; ++x) {
            if (!row[x]) continue;
            box.left = std::min<int32_t>(box.left, x);
            box.right = std::max<int32_t>(box.right, x + 1);
            box.bottom = std::min<int32_t>(box.bottom, y);
            box.top = std::max<int32_t>(box.top, y + 1);
        }
    }
    return box;
}

enum class Turn { kRight, kLeft, kHalf };

// Source pixel of destination pixel (dx, dy) for a source of w x h; rows count from the bottom.
inline void SourceOf(Turn turn, uint32_t w, uint32_t h, uint32_t dx, uint32_t dy, uint32_t& sx,
                     uint32_t& sy) {
    switch (turn) {
        case Turn::kRight:  // clockwise: source (x, y) lands on (y, w - 1 - x)
            // Example with w 4 and h 2: destination (1, 3) reads source (0, 1).
            sx = w - 1 - dy;
            sy = dx;
            break;
        case Turn::kLeft:  // anticlockwise: source (x, y) lands on (h - 1 - y, x)
            sx = dy;
            sy = h - 1 - dx;
            break;
        case Turn::kHalf:
            // A half turn reverses both axes, so (x, y) lands on (w - 1 - x, h - 1 - y).
            sx = w - 1 - dx;
            sy = h - 1 - dy;
            break;
    }
}

// Turns a plane of `bytes` bytes per pixel (1 or 3) or of sub-byte indices (bytes 0, bpp 1 or 4) into
// dst, in tiles so that both sides stay in the cache.
void TurnPlane(Turn turn, const uint8_t* src, size_t sstride, uint32_t w, uint32_t h, uint8_t* dst,
               size_t dstride, uint32_t bpp) {
    const bool halfTurn = turn == Turn::kHalf;
    // Quarter turns swap the sides: a 300 x 200 source fills a 200 x 300 destination.
    const uint32_t dw = halfTurn ? w : h, dh = halfTurn ? h : w;
    // Destination pixels are visited in 64 x 64 blocks, so within one block the source reads stay
    // within at most 64 rows and 64 columns.
    constexpr uint32_t kTile = 64;
    for (uint32_t ty = 0; ty < dh; ty += kTile) {
        const uint32_t yEnd = std::min(dh, ty + kTile);
        for (uint32_t tx = 0; tx < dw; tx += kTile) {
            const uint32_t xEnd = std::min(dw, tx + kTile);
            for (uint32_t dy = ty; dy < yEnd; ++dy) {
                uint8_t* drow = dst + dy * dstride;
                for (uint32_t dx = tx; dx < xEnd; ++dx) {
                    uint32_t sx, sy;
                    SourceOf(turn, w, h, dx, dy, sx, sy);
                    const uint8_t* srow = src + sy * sstride;
                    // Any bpp other than 24 goes through the index helpers; for 8 that is a plain
                    // byte copy, which is how masks are turned.
                    if (bpp == 24) {
                        std::memcpy(drow + dx * 3, srow + sx * 3, 3);
                    } else {
                        SetIndex(drow, dx, bpp, GetIndex(srow, sx, bpp));
                    }
                }
            }
        }
    }
}

// Masks are one byte per pixel with no padding, so the destination stride is its width: h for
// quarter turns, w for a half turn. Returns null when allocation fails.
std::unique_ptr<uint8_t[]> TurnMask(Turn turn, const uint8_t* mask, uint32_t w, uint32_t h) {
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size_t{w} * h]);
    if (!out) return nullptr;
    const uint32_t dw = turn == Turn::kHalf ? w : h;
    TurnPlane(turn, mask, w, w, h, out.get(), dw, 8);
    return out;
}

}  // namespace

// Mirrors each row in place. The alpha channel and selection follow only when requested and
// present, and the selection box is recomputed from the mirrored mask.
bool RasterImage::FlipLeftRight(bool selectionToo, bool alphaToo) {
    if (!IsValid()) return false;
    const uint32_t w = Width(), h = Height(), bpp = Bpp();
    for (uint32_t y = 0; y < h; ++y)
        MirrorRow(Row(y), w, bpp);
    // Alpha and selection are one byte per pixel, so a plain byte reverse mirrors them whatever
    // bpp is.
    if (alphaToo && alpha_) MirrorMaskRows(alpha_.get(), w, h);
    if (selectionToo && selection_) {
        MirrorMaskRows(selection_.get(), w, h);
        selectionBox_ = BoxOfMask(selection_.get(), w, h);
    }
    return true;
}

bool RasterImage::FlipTopBottom(bool selectionToo, bool alphaToo) {
    if (!IsValid()) return false;
    const uint32_t h = Height();
    // One full row of scratch space, padding included, so whole strides can be swapped.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[stride_]);
    if (!buffer) return false;
    // Rows y and h - 1 - y change places through the scratch row. With an odd h the middle row
    // stays.
    for (uint32_t y = 0; y < h / 2; ++y) {
        uint8_t* a = Row(y);
        uint8_t* b = Row(h - 1 - y);
        std::memcpy(buffer.get(), a, stride_);
        std::memcpy(a, b, stride_);
        std::memcpy(b, buffer.get(), stride_);
    }
    if (alphaToo && alpha_) SwapMaskRows(alpha_.get(), Width(), h);
    if (selectionToo && selection_) {
        SwapMaskRows(selection_.get(), Width(), h);
        selectionBox_ = BoxOfMask(selection_.get(), Width(), h);
    }
    return true;
}

namespace {

// A turned image with its turned alpha channel and selection mask (null where the source has none).
struct Turned {
    RasterImage pixels;
    std::unique_ptr<uint8_t[]> alpha;
    std::unique_ptr<uint8_t[]> selection;
};

// Builds the turned pixels, palette, alpha and selection into t without touching img, so a failure
// partway leaves the source whole. Returns false on any failure.
bool TurnAll(const RasterImage& img, Turn turn, Turned& t) {
    const uint32_t w = img.Width(), h = img.Height();
    const bool halfTurn = turn == Turn::kHalf;
    // The sides swap, except for a half turn.
    if (!t.pixels.Create(halfTurn ? w : h, halfTurn ? h : w, img.Bpp(), img.Format())) return false;
    if (img.NumColors())
        std::memcpy(t.pixels.Palette(), img.Palette(), img.NumColors() * sizeof(PaletteEntry));
    TurnPlane(turn, img.Bits(), img.Stride(), w, h, t.pixels.Bits(), t.pixels.Stride(), img.Bpp());
    // Only masks present in the source are turned; absent ones stay null in t.
    if (img.HasAlpha() && !(t.alpha = TurnMask(turn, img.Alpha(), w, h))) return false;
    if (img.HasSelection() && !(t.selection = TurnMask(turn, img.SelectionMask(), w, h))) return false;
    return true;
}

// 1 is clockwise and 3 anticlockwise. Every other value, 2 included, is a half turn.
Turn TurnOf(int quarters) {
    return quarters == 1 ? Turn::kRight : quarters == 3 ? Turn::kLeft : Turn::kHalf;
}

}  // namespace

// Pixels, alpha and selection are replaced together only after TurnAll has built all of them. The
// selection box is then recomputed from the turned mask, or emptied when there is none.
bool RasterImage::TurnQuarters(int quarters) {
    if (!IsValid()) return false;
    const Turn turn = TurnOf(quarters);
    Turned t;
    if (!TurnAll(*this, turn, t)) {
        // A valid t.pixels means the pixel buffer was made and a mask allocation failed. Otherwise
        // the create's own error is passed on.
        SetLastError(t.pixels.IsValid() ? "RasterImage can't allocate memory" : t.pixels.LastError());
        return false;
    }
    TakePixels(t.pixels);
    alpha_ = std::move(t.alpha);
    selection_ = std::move(t.selection);
    selectionBox_ = selection_ ? BoxOfMask(selection_.get(), Width(), Height()) : EmptyBox();
    if (turn != Turn::kHalf) {
        // A quarter turn exchanges horizontal and vertical resolution. The swapped values are then
        // set again through the setters.
        std::swap(xDpi_, yDpi_);
        SetXDpi(xDpi_);
        SetYDpi(yDpi_);
    }
    return true;
}

bool RasterImage::Rotate90Right() {
    return TurnQuarters(1);
}

bool RasterImage::Rotate90Left() {
    return TurnQuarters(3);
}

bool RasterImage::Rotate180() {
    return TurnQuarters(2);
}

// Crops to a rectangle whose y counts from the top, with right and bottom exclusive. Coordinates
// are clamped to the image and reversed pairs swapped, so (50, 80, 10, 20) on a 100 x 100 image
// keeps columns 10-49 and rows 20-79. An empty result returns false, and the whole image returns
// true unchanged.
bool RasterImage::CropTo(long left, long top, long right, long bottom) {
    if (!IsValid()) return false;
    const long w = Width(), h = Height();
    left = std::clamp(left, 0L, w);
    right = std::clamp(right, 0L, w);
    top = std::clamp(top, 0L, h);
    bottom = std::clamp(bottom, 0L, h);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return false;
    if (left == 0 && top == 0 && right == w && bottom == h) return true;

    const uint32_t nw = static_cast<uint32_t>(right - left), nh = static_cast<uint32_t>(bottom - top);
    // For h 100 and bottom 80, top-down row 79 is bottom-up row 20.
    const uint32_t firstRow = static_cast<uint32_t>(h - bottom);  // bottom-up index of the lowest kept row
    const uint32_t bpp = Bpp();
    RasterImage out;
    if (!out.Create(nw, nh, bpp, format_)) return SetLastError(out.LastError()), false;
    // The palette is copied whole, so copied indices still name the same colours.
    if (NumColors()) std::memcpy(out.Palette(), Palette(), NumColors() * sizeof(PaletteEntry));
    // Whole bytes can be copied only when the left edge starts a byte: at 1 bit, left 16 is
    // aligned and left 12 is not.
    const bool byteAligned = (static_cast<uint64_t>(left) * bpp) % 8 == 0;
    const size_t rowBytes = (static_cast<size_t>(nw) * bpp + 7) / 8;
    for (uint32_t y = 0; y < nh; ++y) {
        const uint8_t* s = Row(firstRow + y);
        uint8_t* d = out.Row(y);
        if (byteAligned) {
            std::memcpy(d, s + static_cast<size_t>(left) * bpp / 8, rowBytes);
            // Example: 4-bit with nw 3 uses 12 bits, so used is 4 and the last byte keeps only its
            // high nibble.
            if (bpp < 8 && (nw * bpp) % 8) {  // clear the bits past the last pixel
                const uint32_t used = (nw * bpp) % 8;
                d[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - used));
            }
        } else {
            // Unaligned sub-byte pixels are moved one at a time.
            for (uint32_t x = 0; x < nw; ++x)
                SetIndex(d, x, bpp, GetIndex(s, left + x, bpp));
        }
    }

    // Masks are w bytes wide with no padding, and rows are taken with the same bottom-up offset as
    // the pixels. Returns null when allocation fails.
    auto cropMask = [&](const uint8_t* mask) {
        std::unique_ptr<uint8_t[]> m(new (std::nothrow) uint8_t[size_t{nw} * nh]);
        if (m)
            for (uint32_t y = 0; y < nh; ++y)
                std::memcpy(m.get() + size_t{y} * nw, mask + size_t{firstRow + y} * w + left, nw);
        return m;
    };
    std::unique_ptr<uint8_t[]> alpha, selection;
    // Both masks are cropped before any member changes, so an allocation failure leaves the image
    // as it was.
    if ((alpha_ && !(alpha = cropMask(alpha_.get()))) ||
        (selection_ && !(selection = cropMask(selection_.get())))) {
        SetLastError("RasterImage can't allocate memory");
        return false;
    }
    alpha_ = std::move(alpha);
    selection_ = std::move(selection);
    TakePixels(out);
    // The box is recomputed from the cropped mask, so it is in the new, smaller coordinates.
    selectionBox_ = selection_ ? BoxOfMask(selection_.get(), nw, nh) : EmptyBox();
    return true;
}

}  // namespace velloc
