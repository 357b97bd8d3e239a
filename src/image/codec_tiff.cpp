/*
 * Reads and writes TIFF images with libtiff on a stream the caller already holds, and libtiff sees
 * offsets counted from where the TIFF data starts. Stream adapts that FILE to libtiff's client
 * callbacks and keeps the first library error, and Open ties them together in a TiffPtr. Decoding
 * reads the first directory into a Page and checks the memory DecoderBytes estimates against the
 * budget. It then either copies rows through ForEachRow and StoreRow after SetPalette, or converts
 * the whole page with libtiff's RGBA reader. Encoding writes one uncompressed page, top row first,
 * from the bottom-up RasterImage rows, and each Stream must outlive its TIFF handle because every
 * callback and the error handler point into it.
 */
#include "codec_tiff.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "raster_image.h"

namespace velloc {
namespace {

// Messages set as the image's last error; after a failed decode DecodeTiff may append libtiff's
// first error to them in parentheses.
constexpr const char* kCorrupted = "Corrupted TIFF file!";
constexpr const char* kNoMemory = "TIFF codec can't allocate memory";
constexpr const char* kCantCreate = "TIFF codec can't create image";
// No single buffer of libtiff's (a compressed strip, a tag's values) grows past the image memory limit.
constexpr tmsize_t kLibraryAllocationLimit = static_cast<tmsize_t>(kImageMemoryLimit);

// The caller's stream seen from libtiff, offsets counted from where the TIFF data starts.
struct Stream {
    // Position of the TIFF header in the stream, taken from the caller's offset before opening;
    // every offset libtiff sees is counted from here.
    std::FILE* file = nullptr;
    long base = 0;
    // Holds only the first error libtiff reports on this handle; later ones are dropped.
    std::string firstError;
};

// Returns the count fread actually got, so a read past the end comes back short instead of failing
// outright.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
    return static_cast<tmsize_t>(std::fread(buf, 1, static_cast<size_t>(n), static_cast<Stream*>(h)->file));
}
tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
    return static_cast<tmsize_t>(std::fwrite(buf, 1, static_cast<size_t>(n), static_cast<Stream*>(h)->file));
}
// Absolute seeks are shifted by base, refusing an offset whose sum would pass LONG_MAX; relative
// ones go through int64_t, so a negative step held in the unsigned toff_t comes back negative. The
// result is the new position minus base: base 100 and off 8 seek to 108 and return 8, while a
// failed seek or a position before base gives all bits set.
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<Stream*>(h);
    long target;
    if (whence == SEEK_SET) {
        if (off > static_cast<toff_t>(LONG_MAX - s->base)) return static_cast<toff_t>(-1);
        target = s->base + static_cast<long>(off);
        if (std::fseek(s->file, target, SEEK_SET) != 0) return static_cast<toff_t>(-1);
    } else if (std::fseek(s->file, static_cast<long>(static_cast<int64_t>(off)), whence) != 0) {
        return static_cast<toff_t>(-1);
    }
    const long now = std::ftell(s->file);
    return now < s->base ? static_cast<toff_t>(-1) : static_cast<toff_t>(now - s->base);
}
// Leaves the FILE open, so TIFFClose only frees libtiff's own state and the caller keeps the
// stream.
int CloseProc(thandle_t) {
    return 0;
}
// Length of the TIFF data from base to the end of the stream, or 0 when the end is at or before
// base; the read position is restored so libtiff's next read is unaffected.
toff_t SizeProc(thandle_t h) {
    auto* s = static_cast<Stream*>(h);
    const long here = std::ftell(s->file);
    std::fseek(s->file, 0, SEEK_END);
    const long end = std::ftell(s->file);
    std::fseek(s->file, here, SEEK_SET);
    return end > s->base ? static_cast<toff_t>(end - s->base) : 0;
}
// Reports that mapping is unavailable, so libtiff reads everything through ReadProc; the "rm" open
// mode asks for no mapping as well.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// Formats only the first error into firstError, prefixed with the module name or "TIFF" and cut to
// 255 characters by the buffer.
int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* s = static_cast<Stream*>(user);
    if (s->firstError.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        s->firstError = std::string(module ? module : "TIFF") + ": " + text;
    }
    return 1;  // handled: nothing reaches stderr
}
// Warnings are dropped.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// The handlers receive &s, so s must stay alive until the returned handle is closed. Each single
// allocation libtiff makes for this handle is capped at kLibraryAllocationLimit. A failed open
// gives an empty TiffPtr, with the reason in s.firstError.
TiffPtr Open(Stream& s, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &s);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &s);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kLibraryAllocationLimit);
    TIFF* t = TIFFClientOpenExt("stream", mode, &s, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return TiffPtr(t);
}

// kGrey, kPalette and kRgb are copied row by row from libtiff's decoded samples; kOther is
// converted by the RGBA reader.
enum class Layout { kGrey, kPalette, kRgb, kOther };

// The first directory's dimensions and sample layout; outBpp is the depth of the RasterImage the
// page decodes into, and a dpi of 0 means no usable resolution.
struct Page {
    uint32_t width = 0, height = 0;
    uint16_t bps = 1, spp = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    Layout layout = Layout::kOther;
    uint32_t outBpp = 24;
    int32_t xDpi = 0, yDpi = 0;
};

int32_t Dpi(float value, uint16_t unit) {
    if (!(value > 0.0f) || value > 65535.0f) return 0;
    if (unit == RESUNIT_INCH) return static_cast<int32_t>(value + 0.5f);
    if (unit == RESUNIT_CENTIMETER) return static_cast<int32_t>(value * 2.54f + 0.5f);
    return 0;
}

bool ReadPage(TIFF* tif, Page& p) {
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric))
        p.photometric = p.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    // Separate planes with a single sample lay out the same as contiguous ones.
    const bool contig = p.planar == PLANARCONFIG_CONTIG || p.spp == 1;
    const bool lowDepth = p.bps == 1 || p.bps == 2 || p.bps == 4 || p.bps == 8;
    // Grey takes 1, 2, 4, 8 or 16 bits; palette only up to 8; RGB 8 or 16 bits with three or four
    // contiguous samples. Anything else, such as CMYK, YCbCr or separate RGB planes, falls to
    // kOther.
    if ((p.photometric == PHOTOMETRIC_MINISBLACK || p.photometric == PHOTOMETRIC_MINISWHITE) && p.spp == 1 &&
        (lowDepth || p.bps == 16))
        p.layout = Layout::kGrey;
    else if (p.photometric == PHOTOMETRIC_PALETTE && p.spp == 1 && lowDepth)
        p.layout = Layout::kPalette;
    else if (p.photometric == PHOTOMETRIC_RGB && p.spp >= 3 && p.spp <= 4 && (p.bps == 8 || p.bps == 16) &&
             contig)
        p.layout = Layout::kRgb;
    else
        p.layout = Layout::kOther;
    // Grey and palette pages keep 1 bit, widen 2 bits to 4, keep 4 and 8, and reduce 16 to 8;
    // every other layout becomes 24-bit.
    p.outBpp = (p.layout == Layout::kGrey || p.layout == Layout::kPalette) ? (p.bps == 1   ? 1
                                                                              : p.bps <= 4 ? 4
                                                                                           : 8)
                                                                           : 24;
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    // The unit defaults to inches when absent; each axis stays 0 when its own tag is missing.
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x)) p.xDpi = Dpi(x, unit);
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y)) p.yDpi = Dpi(y, unit);
    // Zero dimensions are rejected only after the other fields have been read.
    return p.width > 0 && p.height > 0;
}

// Hands every decoded row (top row first, in the file's own sample layout) to store. Strips and tiles.
bool ForEachRow(TIFF* tif, const Page& p, const std::function<void(uint32_t, const uint8_t*)>& store,
                const char*& error) {
    // One decoded row in libtiff's layout; it is also the band's row stride, so tile pieces land
    // at the byte offsets a stripped row would have.
    const uint64_t rowBytes = TIFFScanlineSize64(tif);
    if (rowBytes == 0) return (error = kCorrupted), false;
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        const uint64_t tileRowBytes = TIFFTileRowSize64(tif), tileSize = TIFFTileSize64(tif);
        // Each of the th rows copied out of a tile must lie inside the tile buffer.
        if (tw == 0 || th == 0 || tileRowBytes == 0 || tileSize < tileRowBytes * th)
            return (error = kCorrupted), false;
        // A band holds one row of tiles across the full width, clipped to the image height when
        // the image is shorter than one tile.
        const uint32_t bandRows = th < p.height ? th : p.height;
        std::unique_ptr<uint8_t[]> tile(new (std::nothrow) uint8_t[tileSize]);
        std::unique_ptr<uint8_t[]> band(new (std::nothrow) uint8_t[rowBytes * bandRows]);
        if (!tile || !band) return (error = kNoMemory), false;
        // Bits per pixel in sample 0's plane, used to turn a tile's x into a byte offset within
        // the row.
        const uint64_t bitsPerPixel = uint64_t{p.bps} * (p.planar == PLANARCONFIG_CONTIG ? p.spp : 1);
        for (uint32_t ty = 0; ty < p.height; ty += th) {
            // The last band can be shorter than a tile: height 100 with 64-row tiles gives 64
            // rows, then 36.
            const uint32_t rows = p.height - ty < th ? p.height - ty : th;
            // Bytes that no tile copy reaches read as 0 instead of keeping the previous band's
            // data.
            std::memset(band.get(), 0, rowBytes * bandRows);
            for (uint32_t tx = 0; tx < p.width; tx += tw) {
                if (TIFFReadTile(tif, tile.get(), tx, ty, 0, 0) < 0) return (error = kCorrupted), false;
                // With 8-bit RGB and 16-wide tiles, the tile at tx 32 starts at byte 96. The
                // right-edge tile is cut to what remains of the row: width 40 gives rowBytes 120,
                // so 24 bytes are copied instead of a full 48-byte tile row.
                const uint64_t offset = tx * bitsPerPixel / 8;
                const uint64_t count = rowBytes - offset < tileRowBytes ? rowBytes - offset : tileRowBytes;
                for (uint32_t r = 0; r < rows; ++r)
                    std::memcpy(band.get() + r * rowBytes + offset, tile.get() + r * tileRowBytes, count);
            }
            // Rows reach store only after every tile of the band is in place, top row first.
            for (uint32_t r = 0; r < rows; ++r)
                store(ty + r, band.get() + r * rowBytes);
        }
        return true;
    }
    // Strips are read a row at a time: libtiff decodes each row as it is asked for, so a strip whose data
    // ends early fails at that row, and no buffer of a whole strip is ever made.
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowBytes]);
    if (!row) return (error = kNoMemory), false;
    // Rows are requested in increasing order, which libtiff's scanline reading needs for
    // compressed strips.
    for (uint32_t y = 0; y < p.height; ++y) {
        if (TIFFReadScanline(tif, row.get(), y, 0) < 0) return (error = kCorrupted), false;
        store(y, row.get());
    }
    return true;
}

// Memory the decoder and libtiff hold besides the image rows: the decoded row, tile and band of tiles, or
// the RGBA raster; and libtiff's buffer for the largest compressed strip or tile (no larger than the file).
uint64_t DecoderBytes(TIFF* tif, const Page& p, uint64_t fileSize) {
    // The RGBA reader's raster takes 4 bytes per pixel: 1000 x 1000 gives 4,000,000.
    if (p.layout == Layout::kOther) return uint64_t{p.width} * p.height * 4;
    uint64_t rawMost = 0;
    // Past a million strips or tiles the whole file counts instead: looking at each would take long.
    constexpr uint32_t kLookedAt = 1u << 20;
    const uint32_t striles = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (striles > kLookedAt) rawMost = fileSize;
    // The scan stops once a strip or tile claims at least the whole file, since the result is
    // capped at fileSize anyway.
    for (uint32_t i = 0; i < striles && rawMost < fileSize; ++i) {
        const uint64_t n = TIFFGetStrileByteCount(tif, i);
        if (n > rawMost) rawMost = n;
    }
    // Largest compressed strip or tile, no more than the file, plus the decoded row buffer; tiled
    // pages add the tile buffer and a band of up to one tile height of rows.
    uint64_t bytes = (rawMost < fileSize ? rawMost : fileSize) + TIFFScanlineSize64(tif);
    if (TIFFIsTiled(tif)) {
        uint32_t th = 0;
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        bytes += TIFFTileSize64(tif) + TIFFScanlineSize64(tif) * (th < p.height ? th : p.height);
    }
    return bytes;
}

void SetPalette(TIFF* tif, const Page& p, RasterImage& out) {
    // 1-bit pages have 2 entries, others 2^bps; a 2-bit page fills only entries 0 to 3 of its
    // 4-bit palette, matching the values StoreRow writes.
    const uint32_t n = p.outBpp == 1 ? 2 : 1u << p.bps;
    if (p.layout == Layout::kPalette) {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // Without a colour map, no entry is set here.
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return;
        bool wide = false;  // a map written with 8-bit values instead of 16-bit ones is taken as it is
        for (uint32_t i = 0; i < n; ++i)
            wide = wide || r[i] > 255 || g[i] > 255 || b[i] > 255;
        // When any entry passes 255, the map holds 16-bit values and the high byte is kept, so
        // 65535 becomes 255.
        const int shift = wide ? 8 : 0;
        for (uint32_t i = 0; i < n; ++i)
            out.SetPaletteColor(i,
                                Rgb{static_cast<uint8_t>(r[i] >> shift), static_cast<uint8_t>(g[i] >> shift),
                                    static_cast<uint8_t>(b[i] >> shift)});
        return;
    }
    // Grey ramp: 1 bit gives 0 and 255; 2 bits give 0, 85, 170, 255; 4 bits give steps of 17; 8 or
    // 16 bits give all 256 levels. Min-is-white reverses the ramp.
    const uint32_t levels = p.bps >= 8 ? 256 : n;
    for (uint32_t i = 0; i < levels; ++i) {
        auto v = static_cast<uint8_t>(i * 255 / (levels - 1));
        if (p.photometric == PHOTOMETRIC_MINISWHITE) v = static_cast<uint8_t>(255 - v);
        out.SetPaletteColor(i, Rgb{v, v, v});
    }
}

// memcpy reads the sample at any alignment of the row buffer.
uint16_t Sample16(const uint8_t* row, size_t i) {
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);  // libtiff gives native byte order
    return v;
}

void StoreRow(const Page& p, const uint8_t* in, uint32_t y, RasterImage& out) {
    // RasterImage rows count from the bottom while y counts from the top, so row 0 of a 100-row
    // page goes to row 99.
    uint8_t* row = out.Row(p.height - 1 - y);
    const uint32_t w = p.width;
    if (p.layout == Layout::kRgb) {
        for (uint32_t x = 0; x < w; ++x) {
            // The stride is samples per pixel, so a fourth sample is skipped; the first three are
            // stored reversed as B, G, R, and 16-bit samples by their high byte.
            const size_t i = static_cast<size_t>(x) * p.spp;
            for (int c = 0; c < 3; ++c)
                row[3 * x + 2 - c] = p.bps == 16 ? static_cast<uint8_t>(Sample16(in, i + c) >> 8) : in[i + c];
        }
    } else if (p.bps == 16) {
        for (uint32_t x = 0; x < w; ++x)
            row[x] = static_cast<uint8_t>(Sample16(in, x) >> 8);
    } else if (p.bps == 2) {
        for (uint32_t x = 0; x < w; ++x) {
            // Each 2-bit value, highest bits first, goes into a nibble: an even x sets the high
            // nibble and clears the low one, an odd x fills the low one, so 0b00011011 becomes
            // 0x01 0x23.
            const uint8_t v = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
            uint8_t& o = row[x >> 1];
            o = (x & 1) ? static_cast<uint8_t>((o & 0xF0) | v) : static_cast<uint8_t>(v << 4);
        }
    } else {
        // 1-, 4- and 8-bit rows already have the RasterImage packing and are copied as bytes.
        std::memcpy(row, in, (static_cast<size_t>(w) * p.bps + 7) / 8);
    }
}

bool ReadThroughRgba(TIFF* tif, const Page& p, RasterImage& out, const char*& error) {
    char message[1024];
    // Rejects layouts the RGBA reader cannot convert; libtiff's explanation in message is not
    // kept.
    if (!TIFFRGBAImageOK(tif, message)) return (error = kCorrupted), false;
    const size_t n = static_cast<size_t>(p.width) * p.height;
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[n]);
    if (!raster) return (error = kNoMemory), false;
    // Bottom-left origin: the raster's first row is the image's bottom row, as in RasterImage.
    if (!TIFFReadRGBAImageOriented(tif, p.width, p.height, raster.get(), ORIENTATION_BOTLEFT, 0))
        return (error = kCorrupted), false;
    // Each packed pixel is split into its components and stored as B, G, R; its alpha is dropped.
    for (uint32_t y = 0; y < p.height; ++y) {
        uint8_t* row = out.Row(y);
        const uint32_t* src = raster.get() + static_cast<size_t>(y) * p.width;
        for (uint32_t x = 0; x < p.width; ++x) {
            row[3 * x] = static_cast<uint8_t>(TIFFGetB(src[x]));
            row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(src[x]));
            row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(src[x]));
        }
    }
    return true;
}

}  // namespace

bool IsTiff(const uint8_t* head, size_t size) {
    if (size < 4) return false;
    // A byte-order mark, then 42 for classic TIFF or 43 for BigTIFF, written as a 16-bit number in
    // that byte order.
    const bool little = head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0;
    const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return little || big;
}

bool ReadTiffInfo(std::FILE* file, ImageInfo& info, std::string& error) {
    Stream s{file, codec::Tell(file), {}};
    // A negative offset leaves the handle unopened, which is reported as a corrupted file.
    TiffPtr tif = s.base >= 0 ? Open(s, "rm") : nullptr;
    Page p;
    if (!tif || !ReadPage(tif.get(), p)) {
        error = kCorrupted;
        return false;
    }
    // The bpp reported is the depth DecodeTiff would produce, not the file's sample depth.
    info = ImageInfo{kFormatTiff, p.width, p.height, p.outBpp, p.xDpi, p.yDpi};
    return true;
}

bool DecodeTiff(std::FILE* file, RasterImage& out) {
    if (!file) {
        out.SetLastError("null file handler");
        return false;
    }
    const long fileSize = codec::RemainingBytes(file);
    Stream s{file, codec::Tell(file), {}};
    // s is declared before tif, so the handle closes before the Stream its callbacks use goes
    // away.
    TiffPtr tif = s.base >= 0 && fileSize >= 0 ? Open(s, "rm") : nullptr;
    Page p;
    if (!tif || !ReadPage(tif.get(), p)) {
        out.SetLastError(kCorrupted);
        return false;
    }
    std::string budget;
    // The budget is checked before Create, so an over-large page fails without allocating its
    // rows.
    if (!codec::CheckBudget(p.width, p.height, p.outBpp,
                            DecoderBytes(tif.get(), p, static_cast<uint64_t>(fileSize)), budget)) {
        out.SetLastError(budget.c_str());
        return false;
    }
    if (!out.Create(p.width, p.height, p.outBpp, kFormatTiff)) {
        out.SetLastError(kCantCreate);
        return false;
    }
    const char* error = nullptr;
    bool ok;
    if (p.layout == Layout::kOther) {
        ok = ReadThroughRgba(tif.get(), p, out, error);
    } else {
        // Grey and palette pages get their palette before any row arrives.
        SetPalette(tif.get(), p, out);
        ok = ForEachRow(
            tif.get(), p, [&](uint32_t y, const uint8_t* raw) { StoreRow(p, raw, y, out); }, error);
    }
    if (!ok) {
        // libtiff's own first complaint says what is damaged (a strip cut short, a bad code).
        std::string text = error ? error : kCorrupted;
        if (!s.firstError.empty()) text += " (" + s.firstError + ")";
        // A partly filled image is released, not returned; the message is this codec's text
        // followed by libtiff's first error in parentheses.
        out.Destroy();
        out.SetLastError(text.c_str());
        return false;
    }
    out.SetXDpi(p.xDpi);
    out.SetYDpi(p.yDpi);
    return true;
}

bool EncodeTiff(std::FILE* file, const RasterImage& image, std::string& error) {
    if (!image.IsValid()) {
        error = "null image!!!";
        return false;
    }
    // Set before any step that can fail, so every early return carries it; cleared only on
    // success.
    error = "Error saving TIFF file";
    Stream s{file, codec::Tell(file), {}};
    if (s.base < 0) return false;
    TiffPtr tif = Open(s, "w");
    if (!tif) return false;
    TIFF* t = tif.get();
    const uint32_t width = image.Width(), height = image.Height(), bpp = image.Bpp();
    // Min-is-black only when the palette is that ramp (entry i = i * 255 / (entries - 1)): for 8 bits the
    // greyscale palette itself; a 4-bit image whose entries are (i, i, i) would turn bright as min-is-black
    // and is written with its colour map instead.
    bool grey = bpp == 8 || bpp == 4;
    // For 4 bits, entry 1 must be (17, 17, 17) and entry 15 must be (255, 255, 255).
    for (uint32_t i = 0; grey && i < image.NumColors(); ++i) {
        const auto v = static_cast<uint8_t>(i * 255 / (image.NumColors() - 1));
        grey = image.PaletteColor(i) == Rgb{v, v, v};
    }
    // 1 bit: the brighter entry must be 0 for min-is-white; when entry 0 is the lower one, the bits flip.
    const auto packed = [&](uint32_t i) {
        const Rgb c = image.PaletteColor(i);
        return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    };
    // Entries compare as 0xRRGGBB numbers. With palette {black, white}, entry 0 packs to 0, below
    // 0xFFFFFF, so the bits flip, and a black pixel (index 0) is written as 1, which min-is-white
    // shows as black.
    const bool flipBits = bpp == 1 && packed(0) < packed(1);
    uint16_t photometric = bpp == 24  ? PHOTOMETRIC_RGB
                           : bpp == 1 ? PHOTOMETRIC_MINISWHITE
                           : grey     ? PHOTOMETRIC_MINISBLACK
                                      : PHOTOMETRIC_PALETTE;
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    // 24-bit images are written as three 8-bit samples; others as one sample of the image depth.
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bpp == 24 ? 8 : bpp);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, bpp == 24 ? 3 : 1);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    // An estimate of 0 lets libtiff pick its default rows per strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(codec::DpiForWriting(image.XDpi())));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(codec::DpiForWriting(image.YDpi())));
    if (photometric == PHOTOMETRIC_PALETTE) {
        // n is 16 or 256; entries past NumColors stay 0, and multiplying by 257 spreads 8 bits to
        // 16, so 255 becomes 65535.
        const uint32_t n = 1u << bpp;
        std::vector<uint16_t> r(n), g(n), b(n);
        for (uint32_t i = 0; i < n && i < image.NumColors(); ++i) {
            const Rgb c = image.PaletteColor(i);
            r[i] = static_cast<uint16_t>(c.r * 257);
            g[i] = static_cast<uint16_t>(c.g * 257);
            b[i] = static_cast<uint16_t>(c.b * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const size_t rowBytes = bpp == 24 ? size_t{width} * 3 : (size_t{width} * bpp + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < height; ++y) {
        // Bottom-up image rows are written top row first, matching ORIENTATION_TOPLEFT.
        const uint8_t* src = image.Row(height - 1 - y);
        if (bpp == 24) {
            for (uint32_t x = 0; x < width; ++x) {
                // BGR in memory becomes RGB in the file.
                row[3 * x] = src[3 * x + 2];
                row[3 * x + 1] = src[3 * x + 1];
                row[3 * x + 2] = src[3 * x];
            }
        } else {
            std::memcpy(row.data(), src, rowBytes);
            // Inverting whole bytes also flips any padding bits at the row's end.
            if (flipBits)
                for (uint8_t& v : row)
                    v = static_cast<uint8_t>(~v);
        }
        if (TIFFWriteScanline(t, row.data(), y, 0) < 0) return false;
    }
    // Flushing writes the directory, and closing leaves the FILE open; fflush and ferror then
    // catch write errors from anywhere in the output.
    if (!TIFFFlush(t)) return false;
    tif.reset();
    if (std::fflush(file) != 0 || std::ferror(file)) return false;
    error.clear();
    return true;
}

}  // namespace velloc
