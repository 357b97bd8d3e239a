/*
 * Reads image headers and makes thumbnails, keeping nothing between calls. Both paths open the
 * file themselves, pick a codec from the first bytes rather than from the name, and close the
 * stream through FilePtr on every return. A JPEG thumbnail is decoded straight to roughly the
 * target size when its header reads. Any other file, or a failed reduced decode, is decoded in
 * full. BoxShrink then averages the picture down to the FitInto size.
 */
#include "image_info.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "atomic_file.h"
#include "codec_bmp.h"
#include "codec_jpeg.h"
#include "codec_png.h"
#include "codec_tiff.h"
#include "raster_image.h"

namespace velloc {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The format the first bytes show, or 0.
uint32_t SniffFormat(std::FILE* file) {
    uint8_t head[8] = {};
    // A file shorter than eight bytes leaves n smaller and the rest zero. The rewind lets the
    // header reader start from the first byte.
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    if (IsBmp(head, n)) return kFormatBmp;
    if (IsJpeg(head, n)) return kFormatJpeg;
    if (IsPng(head, n)) return kFormatPng;
    if (IsTiff(head, n)) return kFormatTiff;
    return kFormatUnknown;
}

bool PaletteIsGrey(const RasterImage& image) {
    for (uint32_t i = 0; i < image.NumColors(); ++i) {
        const Rgb c = image.PaletteColor(i);
        if (c.r != c.g || c.g != c.b) return false;
    }
    return true;
}

// Averages the source pixels that fall into each destination pixel (box filter). The result is 24-bit,
// or 8-bit grey when the source is a palette image with only grey entries.
bool BoxShrink(const RasterImage& src, uint32_t dw, uint32_t dh, RasterImage& out) {
    const uint32_t sw = src.Width(), sh = src.Height();
    // Grey output is produced only for palette images in which every entry has equal red, green
    // and blue.
    const bool grey = src.Bpp() != 24 && PaletteIsGrey(src);
    const uint32_t channels = grey ? 1 : 3;
    if (!out.Create(dw, dh, grey ? 8 : 24, src.Format())) return false;
    if (grey) out.SetGrayPalette();
    // 255 times the pixels under one destination pixel: past 32 bits when a big picture becomes a tiny one.
    std::vector<uint64_t> sums(static_cast<size_t>(dw) * channels);
    // Destination column dx takes source columns dx * sw / dw up to (dx + 1) * sw / dw; rows alike.
    std::vector<uint32_t> columnOf(sw);
    std::vector<uint32_t> columnCount(dw, 0);
    // Each source column gets exactly one destination column, because x1 of one dx is x0 of the
    // next and the last ends at sw. For example, sw 10 and dw 4 give columns 0-1, 2-4, 5-6 and
    // 7-9.
    for (uint32_t dx = 0; dx < dw; ++dx) {
        const auto x0 = static_cast<uint32_t>(uint64_t{dx} * sw / dw);
        const auto x1 = static_cast<uint32_t>(uint64_t{dx + 1} * sw / dw);
        for (uint32_t x = x0; x < x1; ++x)
            columnOf[x] = dx;
        columnCount[dx] = x1 - x0;
    }
    // Indices are at most 255, so this table covers every pixel of a 1-, 4- or 8-bit source
    // without a palette call per pixel.
    Rgb lookup[256];
    for (uint32_t i = 0; i < 256; ++i)
        lookup[i] = src.PaletteColor(i);
    // y carries over from one destination row to the next, so each source row is summed exactly
    // once. The last yEnd is sh.
    uint32_t y = 0;
    for (uint32_t dy = 0; dy < dh; ++dy) {
        const uint32_t yEnd = static_cast<uint32_t>(uint64_t{dy + 1} * sh / dh);
        std::fill(sums.begin(), sums.end(), 0);
        uint32_t rows = 0;
        for (; y < yEnd; ++y, ++rows) {
            const uint8_t* row = src.Row(y);
            for (uint32_t x = 0; x < sw; ++x) {
                uint64_t* s = &sums[static_cast<size_t>(columnOf[x]) * channels];
                if (src.Bpp() == 24) {
                    s[0] += row[3 * x];
                    s[1] += row[3 * x + 1];
                    s[2] += row[3 * x + 2];
                    continue;
                }
                // A 4-bit pixel takes the high nibble first, and a 1-bit pixel takes the most
                // significant bit first.
                const uint8_t index = src.Bpp() == 8   ? row[x]
                                      : src.Bpp() == 4 ? ((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4)
                                                       : (row[x >> 3] >> (7 - (x & 7))) & 1;
                const Rgb c = lookup[index];
                if (grey) {
                    s[0] += c.r;
                } else {
                    // Sums go in blue, green, red order, matching the byte order that 24-bit rows
                    // are summed in above.
                    s[0] += c.b;
                    s[1] += c.g;
                    s[2] += c.r;
                }
            }
        }
        uint8_t* target = out.Row(dy);
        for (uint32_t dx = 0; dx < dw; ++dx) {
            const uint64_t n = uint64_t{columnCount[dx]} * rows;
            for (uint32_t c = 0; c < channels; ++c) {
                const uint64_t s = sums[static_cast<size_t>(dx) * channels + c];
                // The result is a rounded mean: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. A
                // cell with no source pixels gets 0.
                target[dx * channels + c] = static_cast<uint8_t>(n ? (s + n / 2) / n : 0);
            }
        }
    }
    out.SetXDpi(src.XDpi());
    out.SetYDpi(src.YDpi());
    return true;
}

}  // namespace

void FitInto(uint32_t width, uint32_t height, uint32_t maxWidth, uint32_t maxHeight, uint32_t& fitWidth,
             uint32_t& fitHeight) {
    fitWidth = width;
    fitHeight = height;
    // Empty pictures and pictures that already fit keep their size.
    if (width == 0 || height == 0 || (width <= maxWidth && height <= maxHeight)) return;
    // The smaller ratio sets both sides: 400 x 200 into 100 x 100 gives a scale of 0.25, so 100 x
    // 50.
    const double scale =
        std::min(static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height);
    fitWidth =
        std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(width * scale)), 1, std::max(maxWidth, 1u));
    fitHeight =
        std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(height * scale)), 1, std::max(maxHeight, 1u));
}

std::optional<ImageInfo> ReadImageInfo(const std::string& path, std::string* error) {
    std::string why;
    FilePtr file(OpenInputFile(path, &why));
    ImageInfo info;
    bool ok = false;
    if (!file) {
        why = "cannot open the file: " + why;
    } else {
        switch (SniffFormat(file.get())) {
            case kFormatBmp:
                ok = ReadBmpInfo(file.get(), info, why);
                break;
            case kFormatJpeg:
                ok = ReadJpegInfo(file.get(), info, why);
                break;
            case kFormatPng:
                ok = ReadPngInfo(file.get(), info, why);
                break;
            case kFormatTiff:
                ok = ReadTiffInfo(file.get(), info, why);
                break;
            default:
                why = "Decode: Unknown or wrong format";
        }
    }
    if (!ok) {
        if (error) *error = why;
        return std::nullopt;
    }
    return info;
}

bool LoadThumbnail(const std::string& path, uint32_t maxWidth, uint32_t maxHeight, RasterImage& out) {
    if (maxWidth == 0 || maxHeight == 0) {
        out.SetLastError("Thumbnail size must be greater than zero");
        return false;
    }
    RasterImage full;
    std::string why;
    FilePtr file(OpenInputFile(path, &why));
    if (!file) {
        out.SetLastError(("cannot open the file: " + why).c_str());
        return false;
    }
    bool loaded = false;
    if (SniffFormat(file.get()) == kFormatJpeg) {
        ImageInfo info;
        std::string error;
        if (ReadJpegInfo(file.get(), info, error)) {
            uint32_t fw, fh;
            FitInto(info.width, info.height, maxWidth, maxHeight, fw, fh);
            // The header read moved the stream, so the reduced decode must start again from the
            // first byte.
            std::rewind(file.get());
            loaded = DecodeJpegReduced(file.get(), fw, fh, full);
        }
    }
    // A reduced decode that fails, or a file that is not a JPEG, falls back to a full decode from
    // the start.
    if (!loaded) {
        std::rewind(file.get());
        if (!full.Decode(file.get(), kFormatUnknown)) {
            out.SetLastError(full.LastError());
            return false;
        }
    }
    uint32_t fw, fh;
    // The fit is computed again from the decoded size, so the shrink works whatever size the
    // reduced decode produced.
    FitInto(full.Width(), full.Height(), maxWidth, maxHeight, fw, fh);
    RasterImage thumb;
    if (!BoxShrink(full, fw, fh, thumb)) {
        out.SetLastError(thumb.LastError());
        return false;
    }
    // out changes only on success. Every failure path above sets only its last error.
    out = std::move(thumb);
    return true;
}

}  // namespace velloc
