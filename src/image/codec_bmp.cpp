/*
 * Reads and writes BMP files through stdio streams into RasterImage. ReadLayout parses the file
 * and info headers at the stream's current position, accepting core, OS/2 2.x and Windows info
 * headers. It checks the palette, the pixel offset and the size of uncompressed data against the
 * bytes left in the file; ReadBmpInfo and DecodeBmp both start there. DecodeBmp then checks the
 * memory budget, creates an image of depth OutBpp, reads the palette, and passes the pixel data
 * either to the RLE decoder or to a row loop that copies, widens or unpacks each row. EncodeBmp
 * writes a 40-byte info header, the palette and the stored rows unchanged.
 */
#include "codec_bmp.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "raster_image.h"

namespace velloc {
namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit width and height, 3-byte palette entries
constexpr uint32_t kMaxInfoHeaderSize = 124;
constexpr const char* kNotBmp = "Not a BMP";
constexpr const char* kBadInfo = "Error reading BMP info";
constexpr const char* kTruncated = "BMP file is truncated: the pixel data ends before the picture does";

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One colour channel of a 16- or 32-bit pixel: where its bits are and how to widen them to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    uint8_t Value(uint32_t pixel) const {
        if (bits == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // A channel of 8 bits or more keeps its top 8 bits, and a narrower one is scaled to
        // 0..255: for 5 bits, value 31 gives 255 and value 16 gives 131.
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1));
    }
};

bool MakeChannel(uint32_t mask, Channel& c) {
    c = Channel{};
    if (mask == 0) return true;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    const uint32_t run = mask >> c.shift;
    c.bits = std::popcount(run);
    // run & (run + 1) is zero only when run is a single block of ones: 0x7C00 gives shift 10, run
    // 0x1F and 5 bits, while mask 0x5 gives run 5 and is refused.
    return (run & (run + 1)) == 0;  // contiguous bits only
}

// Everything the headers say, checked against the file size.
struct BmpLayout {
    uint32_t infoSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint32_t bpp = 0;
    uint32_t compression = kRgb;
    uint32_t masks[3] = {};
    uint64_t paletteOffset = 0;
    uint32_t paletteEntries = 0;
    uint32_t paletteEntrySize = 4;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;  // bytes of pixel data present in the file
    int32_t xDpi = 0;
    int32_t yDpi = 0;
    // Output depth: 1-bit stays 1, 2- and 4-bit become 4, 8-bit stays 8, and 16-, 24- and 32-bit
    // all become 24-bit RGB.
    uint32_t OutBpp() const { return bpp == 1 ? 1 : bpp <= 4 ? 4 : bpp == 8 ? 8 : 24; }
    // Rows are padded to a multiple of 4 bytes: width 5 at 24 bpp is 120 bits, rounded up to 128
    // bits, which gives 16 bytes.
    uint64_t SourceStride() const { return ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4; }
};

// Reads and checks the headers at the stream's current offset; fileSize counts from there.
bool ReadLayout(std::FILE* file, uint64_t fileSize, BmpLayout& bmp, std::string& error) {
    // The 14-byte file header plus the first 4 bytes of the info header, which hold the info
    // header's size.
    uint8_t head[kFileHeaderSize + 4];
    if (fileSize < sizeof head || !codec::ReadExactly(file, head, sizeof head) || head[0] != 'B' ||
        head[1] != 'M') {
        error = kNotBmp;
        return false;
    }
    error = kBadInfo;
    bmp.infoSize = Le32(head + kFileHeaderSize);
    const uint32_t hs = bmp.infoSize;
    // Sizes in 16..64 other than 40, 52 and 56 count as OS/2 2.x headers, which later refuse
    // bit-field and higher compression codes.
    const bool os2v2 = hs == 64 || (hs >= 16 && hs < 40) || (hs > 40 && hs < 64 && hs != 52 && hs != 56);
    if (hs != kCoreHeaderSize && !os2v2 && hs != 40 && hs != 52 && hs != 56 && hs != 108 && hs != 124)
        return false;
    if (kFileHeaderSize + static_cast<uint64_t>(hs) > fileSize) return false;
    uint8_t info[kMaxInfoHeaderSize] = {};
    std::memcpy(info, head + kFileHeaderSize, 4);
    // info is zero-filled to 124 bytes, so fields beyond a shorter header read as zero: a 16-byte
    // header gives compression 0 and a colour count of 0.
    if (!codec::ReadExactly(file, info + 4, hs - 4)) return false;

    int64_t width, height;
    uint32_t planes;
    if (hs == kCoreHeaderSize) {
        width = Le16(info + 4);
        // The core header stores the width unsigned and the height signed in 16 bits, so a
        // negative height still marks a top-down picture.
        height = static_cast<int16_t>(Le16(info + 6));
        planes = Le16(info + 8);
        bmp.bpp = Le16(info + 10);
        bmp.paletteEntrySize = 3;
    } else {
        width = static_cast<int32_t>(Le32(info + 4));
        height = static_cast<int32_t>(Le32(info + 8));
        planes = Le16(info + 12);
        bmp.bpp = Le16(info + 14);
        bmp.compression = Le32(info + 16);
        bmp.xDpi = codec::DpiFromPixelsPerMetre(static_cast<int32_t>(Le32(info + 24)));
        bmp.yDpi = codec::DpiFromPixelsPerMetre(static_cast<int32_t>(Le32(info + 28)));
    }
    if (width <= 0 || height == 0 || planes != 1) return false;
    bmp.topDown = height < 0;
    bmp.width = static_cast<uint32_t>(width);
    // The sign of the height chooses the row order and is then dropped: -100 gives a top-down
    // picture 100 rows high.
    bmp.height = static_cast<uint32_t>(height < 0 ? -height : height);
    const uint32_t bpp = bmp.bpp;
    if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (os2v2 && bmp.compression >= kBitFields) return false;  // OS/2 Huffman and RLE24: not read
    switch (bmp.compression) {
        case kRgb:
            break;
        case kRle8:
        case kRle4:
            if (bpp != (bmp.compression == kRle8 ? 8u : 4u) || bmp.topDown) return false;
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (bpp != 16 && bpp != 32) return false;
            break;
        default:
            return false;
    }

    uint64_t afterInfo = kFileHeaderSize + static_cast<uint64_t>(hs);
    if (bpp == 16 || bpp == 32) {
        if (bmp.compression == kRgb) {
            // Without bit fields, the fixed layouts are used: 5-5-5 for 16 bits and 8-8-8 for 32
            // bits.
            const uint32_t d16[3] = {0x7C00, 0x03E0, 0x001F}, d32[3] = {0xFF0000, 0xFF00, 0xFF};
            std::memcpy(bmp.masks, bpp == 16 ? d16 : d32, sizeof bmp.masks);
        } else if (hs >= 52) {
            for (int i = 0; i < 3; ++i)
                bmp.masks[i] = Le32(info + 40 + 4 * i);
        } else {
            const uint32_t n = bmp.compression == kAlphaBitFields ? 16 : 12;
            uint8_t m[16];
            if (afterInfo + n > fileSize || !codec::ReadExactly(file, m, n)) return false;
            for (int i = 0; i < 3; ++i)
                bmp.masks[i] = Le32(m + 4 * i);
            afterInfo += n;
        }
    }

    const uint32_t offBits = Le32(head + 10);
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        uint32_t n = hs == kCoreHeaderSize ? full : Le32(info + 32);
        // A count of 0 or above 2^bpp means the full palette; the core header has no count field
        // and always uses the full palette.
        if (n == 0 || n > full) n = full;
        // A palette never runs into the pixel data that the file header points at.
        if (offBits >= afterInfo + bmp.paletteEntrySize &&
            offBits < afterInfo + uint64_t{n} * bmp.paletteEntrySize)
            n = static_cast<uint32_t>((offBits - afterInfo) / bmp.paletteEntrySize);
        if (afterInfo + uint64_t{n} * bmp.paletteEntrySize > fileSize) return false;
        bmp.paletteOffset = afterInfo;
        bmp.paletteEntries = n;
        afterInfo += uint64_t{n} * bmp.paletteEntrySize;
    }
    bmp.dataOffset = offBits != 0 ? offBits : afterInfo;
    if (bmp.dataOffset < kFileHeaderSize + hs || bmp.dataOffset >= fileSize) return false;
    bmp.dataSize = fileSize - bmp.dataOffset;
    // Uncompressed and bit-field data must hold every padded row; RLE data has no fixed size and
    // is checked while it is decoded.
    if ((bmp.compression == kRgb || bmp.compression >= kBitFields) &&
        bmp.SourceStride() * bmp.height > bmp.dataSize) {
        error = kTruncated;
        return false;
    }
    error.clear();
    return true;
}

void WidenTwoBitRow(const uint8_t* in, uint8_t* out, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        // Pixel x's 2-bit value sits in byte x/4, highest pair first, and is stored as a 4-bit
        // index, high nibble first: value 3 at x 0 becomes 0x30.
        const uint8_t v = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        uint8_t& o = out[x >> 1];
        o = (x & 1) ? static_cast<uint8_t>((o & 0xF0) | v) : static_cast<uint8_t>(v << 4);
    }
}

// Returns false when the data ends (or a literal run runs past it) before the end-of-picture mark or the
// last row: a cut file, whose missing rows would otherwise come out as palette entry 0.
bool DecodeRle(const uint8_t* d, size_t n, bool rle4, RasterImage& out) {
    const uint64_t w = out.Width(), h = out.Height();
    uint64_t x = 0, y = 0;
    auto put = [&](uint8_t index) {
        // Pixels that a move or a literal run places outside the picture advance x but are not
        // stored.
        if (x < w && y < h) out.SetPixelIndex(static_cast<int64_t>(x), static_cast<int64_t>(y), index);
        ++x;
    };
    size_t p = 0;
    while (p + 1 < n && y < h) {
        const uint8_t count = d[p], value = d[p + 1];
        p += 2;
        if (count > 0) {
            // Encoded runs stop at the end of the row; for RLE4, the two nibbles of the byte
            // alternate, high nibble first.
            for (uint32_t i = 0; i < count && x < w; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // move
            if (p + 1 >= n) return false;
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {  // literal run, padded to a 16-bit word
            // A literal run of value pixels takes value bytes, or (value + 1) / 2 bytes for RLE4,
            // and the position then moves on by an even count: 5 RLE4 pixels use 3 bytes and
            // advance 4.
            const size_t bytes = rle4 ? (value + 1u) / 2 : value;
            if (p + bytes > n) return false;
            for (uint32_t i = 0; i < value; ++i) {
                const uint8_t b = d[p + (rle4 ? i / 2 : i)];
                put(rle4 ? ((i & 1) ? b & 0x0F : b >> 4) : b);
            }
            p += (bytes + 1) & ~size_t{1};
        }
    }
    // Running out of data counts as success only after every row has been ended.
    return y >= h;
}

bool ReadPalette(std::FILE* file, long start, const BmpLayout& bmp, RasterImage& out) {
    std::vector<uint8_t> pal(static_cast<size_t>(bmp.paletteEntries) * bmp.paletteEntrySize);
    if (std::fseek(file, start + static_cast<long>(bmp.paletteOffset), SEEK_SET) != 0 ||
        !codec::ReadExactly(file, pal.data(), pal.size()))
        return false;
    // Entries past the image's colour count are ignored; each file entry stores blue, green and
    // red in that order.
    for (uint32_t i = 0; i < bmp.paletteEntries && i < out.NumColors(); ++i) {
        const uint8_t* e = pal.data() + static_cast<size_t>(i) * bmp.paletteEntrySize;
        out.SetPaletteColor(i, Rgb{e[2], e[1], e[0]});
    }
    return true;
}

bool IsRle(const BmpLayout& bmp) {
    return bmp.compression == kRle8 || bmp.compression == kRle4;
}

// Bytes of RLE data read at once: what the file holds, but never more than even the least efficient
// encoding of the picture needs (bytes past it are never read).
uint64_t RleBytes(const BmpLayout& bmp) {
    // A 100 x 10 picture, for instance, allows at most 104 * 10 * 2 + 16 = 2096 bytes.
    const uint64_t most = (static_cast<uint64_t>(bmp.width) + 4) * bmp.height * 2 + 16;
    return bmp.dataSize < most ? bmp.dataSize : most;
}

// Memory the decoder holds besides the image rows: the RLE data or one source row.
uint64_t DecoderBytes(const BmpLayout& bmp) {
    return IsRle(bmp) ? RleBytes(bmp) : bmp.SourceStride();
}

bool ReadPixels(std::FILE* file, long start, const BmpLayout& bmp, RasterImage& out, const char*& error) {
    error = kBadInfo;
    if (std::fseek(file, start + static_cast<long>(bmp.dataOffset), SEEK_SET) != 0) return false;
    if (IsRle(bmp)) {
        const auto n = static_cast<size_t>(RleBytes(bmp));
        std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[n]);
        if (!data || !codec::ReadExactly(file, data.get(), n)) return false;
        if (DecodeRle(data.get(), n, bmp.compression == kRle4, out)) return true;
        error = kTruncated;
        return false;
    }
    const size_t srcStride = static_cast<size_t>(bmp.SourceStride());
    // When the file's depth equals the image's, rows are copied as they are; 2-bit rows are
    // widened, and 16- and 32-bit rows are unpacked through the masks.
    const bool direct = bmp.bpp == out.Bpp();
    std::vector<uint8_t> row(direct ? 0 : srcStride);
    Channel ch[3];
    if (bmp.bpp == 16 || bmp.bpp == 32)
        for (int i = 0; i < 3; ++i)
            if (!MakeChannel(bmp.masks[i], ch[i])) return false;
    if (direct && !bmp.topDown && srcStride == out.Stride())  // the file's rows are the image's block
        return codec::ReadExactly(file, out.Row(0), srcStride * bmp.height);
    for (uint32_t i = 0; i < bmp.height; ++i) {
        // Bottom-up files fill Row(0) first, so Row(0) holds the bottom row; top-down files fill
        // from the last row back.
        uint8_t* target = out.Row(bmp.topDown ? bmp.height - 1 - i : i);
        if (direct) {
            if (!codec::ReadExactly(file, target, srcStride)) return false;
            continue;
        }
        if (!codec::ReadExactly(file, row.data(), srcStride)) return false;
        if (bmp.bpp == 2) {
            WidenTwoBitRow(row.data(), target, bmp.width);
            continue;
        }
        const size_t step = bmp.bpp / 8;
        for (uint32_t x = 0; x < bmp.width; ++x) {
            const uint8_t* p = row.data() + x * step;
            const uint32_t v = step == 2 ? Le16(p) : Le32(p);
            // Image bytes are blue, green, red, so channel 2 (the blue mask) goes to byte 0 and
            // channel 0 (red) to byte 2.
            target[3 * x + 0] = ch[2].Value(v);
            target[3 * x + 1] = ch[1].Value(v);
            target[3 * x + 2] = ch[0].Value(v);
        }
    }
    return true;
}

void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

}  // namespace

bool IsBmp(const uint8_t* head, size_t size) {
    return size >= 2 && head[0] == 'B' && head[1] == 'M';
}

bool ReadBmpInfo(std::FILE* file, ImageInfo& info, std::string& error) {
    // Sizes are counted from the current position, so a BMP that starts partway into a stream can
    // be read where it is.
    const long size = codec::RemainingBytes(file);
    BmpLayout bmp;
    if (size < 0 || !ReadLayout(file, static_cast<uint64_t>(size), bmp, error)) {
        if (error.empty()) error = kNotBmp;
        return false;
    }
    info = ImageInfo{kFormatBmp, bmp.width, bmp.height, bmp.OutBpp(), bmp.xDpi, bmp.yDpi};
    return true;
}

bool DecodeBmp(std::FILE* file, RasterImage& out) {
    if (!file) {
        out.SetLastError("null file handler");
        return false;
    }
    const long start = codec::Tell(file);
    const long size = codec::RemainingBytes(file);
    BmpLayout bmp;
    std::string error = kNotBmp;
    if (start < 0 || size < 0 || !ReadLayout(file, static_cast<uint64_t>(size), bmp, error)) {
        out.SetLastError(error.c_str());
        return false;
    }
    // The budget covers the output image and the decoder's extra buffer, and it is checked before
    // anything is allocated.
    if (!codec::CheckBudget(bmp.width, bmp.height, bmp.OutBpp(), DecoderBytes(bmp), error)) {
        out.SetLastError(error.c_str());
        return false;
    }
    if (!out.Create(bmp.width, bmp.height, bmp.OutBpp(), kFormatBmp)) return false;
    const char* why = kBadInfo;
    // Only depths up to 8 have palette entries, and their colours are set before any pixel is
    // decoded.
    if ((bmp.paletteEntries > 0 && !ReadPalette(file, start, bmp, out)) ||
        !ReadPixels(file, start, bmp, out, why)) {
        // A failed read destroys the partly filled image, so the caller does not get a
        // half-decoded picture.
        out.Destroy();
        out.SetLastError(why);
        return false;
    }
    out.SetXDpi(bmp.xDpi);
    out.SetYDpi(bmp.yDpi);
    return true;
}

bool EncodeBmp(std::FILE* file, const RasterImage& image, std::string& error) {
    if (!image.IsValid()) {
        error = "null image!!!";
        return false;
    }
    const uint32_t colours = image.NumColors();
    // The headers take 14 + 40 + 4 bytes per palette entry, which is 1078 for 256 colours; this is
    // also the offset of the pixels.
    const uint32_t headers = kFileHeaderSize + 40 + colours * 4;
    const uint64_t imageSize = static_cast<uint64_t>(image.Stride()) * image.Height();
    uint8_t h[kFileHeaderSize + 40] = {'B', 'M'};
    PutLe32(h + 2, static_cast<uint32_t>(headers + imageSize));
    PutLe32(h + 10, headers);
    uint8_t* i = h + kFileHeaderSize;
    PutLe32(i, 40);
    PutLe32(i + 4, image.Width());
    PutLe32(i + 8, image.Height());
    PutLe16(i + 12, 1);
    PutLe16(i + 14, image.Bpp());
    PutLe32(i + 20, static_cast<uint32_t>(imageSize));
    PutLe32(i + 24, static_cast<uint32_t>(image.Header().xPelsPerMeter));
    PutLe32(i + 28, static_cast<uint32_t>(image.Header().yPelsPerMeter));
    PutLe32(i + 32, colours);
    bool ok = std::fwrite(h, 1, sizeof h, file) == sizeof h;
    for (uint32_t c = 0; ok && c < colours; ++c) {
        const Rgb rgb = image.PaletteColor(c);
        const uint8_t e[4] = {rgb.b, rgb.g, rgb.r, 0};
        ok = std::fwrite(e, 1, 4, file) == 4;
    }
    // The rows lie bottom row first, one stride apart: the file's order, written in one piece.
    const size_t pixels = static_cast<size_t>(image.Stride()) * image.Height();
    ok = ok && std::fwrite(image.Row(0), 1, pixels, file) == pixels;
    if (!ok) error = "Error saving BMP file";
    return ok;
}

}  // namespace velloc
