#include "codec_png.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "raster_image.h"

namespace velloc {
namespace {

constexpr png_uint_32 kAncillaryChunkLimit = 1000;

// Ancillary chunks that nothing here uses: libpng skips them as it reads (a few bytes at a time), so a
// text or profile chunk that claims gigabytes costs nothing. tRNS, pHYs and the palette are kept.
constexpr png_byte kSkippedChunks[] =
    "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0sCAL\0pCAL\0tIME\0bKGD\0"
    "sBIT\0cHRM\0gAMA\0sRGB\0oFFs\0";

// Limits on what libpng itself keeps: any side that fits the header (the image memory limit is checked
// before anything is allocated), chunk sizes (no chunk read whole beyond the metadata limit), the
// number of ancillary chunks, and the ancillary chunks not used at all skipped.
void SetLimits(png_structp png) {
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, codec::kMetadataLimit);
    png_set_chunk_cache_max(png, kAncillaryChunkLimit);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
}

struct PngError {
    char message[RasterImage::kErrorTextSize];
};

// libpng's texts, said plainly: a short read is a file cut short, anything past the signature is damage.
void OnError(png_structp png, png_const_charp text) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    const char* what = text ? text : "PNG error";
    if (std::strcmp(what, "Read Error") == 0)
        std::snprintf(err->message, sizeof err->message, "%s",
                      "PNG file is truncated: the data ends before the picture does");
    else if (std::strcmp(what, "Not a PNG file") == 0)
        std::snprintf(err->message, sizeof err->message, "%s", what);
    else
        std::snprintf(err->message, sizeof err->message, "Damaged PNG file: %s", what);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

int32_t DpiOf(png_structp png, png_infop info, bool vertical) {
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER) return 0;
    return codec::DpiFromPixelsPerMetre(vertical ? y : x);
}

// The depth a picture gets: palette and grey keep 1, 4 or 8 bits (2 becomes 4); transparency in a grey
// picture and every colour picture give 8 and 24.
uint32_t OutBpp(int colorType, int bitDepth, bool transparent) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) return bitDepth == 1 ? 1 : bitDepth <= 4 ? 4 : 8;
    if (colorType == PNG_COLOR_TYPE_GRAY && !transparent) return bitDepth == 1 ? 1 : bitDepth <= 4 ? 4 : 8;
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) return 8;
    return 24;
}

struct Plan {
    uint32_t width, height, outBpp;
    int colorType, bitDepth;
    bool alpha;    // the rows libpng gives carry an alpha sample
    bool direct;   // the rows libpng gives have the image's own row layout
    bool widen2;   // 2-bit indices unpacked to bytes, to become 4-bit
    int channels;  // samples per pixel of the rows libpng gives
};

// Copies one row as libpng gave it into the image row y (and the alpha channel).
void StoreRow(const Plan& plan, const uint8_t* in, uint32_t y, const png_byte* trns, int numTrns,
              RasterImage& out) {
    uint8_t* row = out.Row(y);
    uint8_t* alpha = out.HasAlpha() ? out.Alpha() + static_cast<size_t>(y) * plan.width : nullptr;
    if (plan.widen2) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            uint8_t& o = row[x >> 1];
            o = (x & 1) ? static_cast<uint8_t>((o & 0xF0) | in[x]) : static_cast<uint8_t>(in[x] << 4);
        }
    } else if (plan.channels == 2) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            row[x] = in[2 * x];
            alpha[x] = in[2 * x + 1];
        }
    } else if (plan.channels == 4) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            std::memcpy(row + 3 * x, in + 4 * x, 3);
            alpha[x] = in[4 * x + 3];
        }
    } else if (!plan.direct) {
        std::memcpy(row, in, out.Stride());
    }
    if (alpha && plan.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t x = 0; x < plan.width; ++x) {
            const uint8_t index = out.PixelIndex(x, y);
            alpha[x] = index < numTrns ? trns[index] : 255;
        }
    }
}

bool DecodeInto(png_structp png, png_infop info, std::FILE* file, RasterImage& out, PngError& err) {
    // Locals that change after setjmp are kept in memory that survives a longjmp.
    uint8_t* volatile buffer = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        std::free(buffer);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    Plan plan{};
    plan.width = png_get_image_width(png, info);
    plan.height = png_get_image_height(png, info);
    plan.colorType = png_get_color_type(png, info);
    plan.bitDepth = png_get_bit_depth(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool transparent = hasTrns || (plan.colorType & PNG_COLOR_MASK_ALPHA);
    plan.outBpp = OutBpp(plan.colorType, plan.bitDepth, transparent);
    // The alpha plane and libpng's own rows (at most 8 bytes a pixel each) count with the pixel rows; the
    // rows are checked once more below, when their size is known, before anything big is allocated.
    const uint64_t alphaBytes = transparent ? uint64_t{plan.width} * plan.height : 0;
    const uint64_t libraryRows = 3 * (uint64_t{plan.width} * 8 + 64);
    // (No std::string lives across libpng calls here: a longjmp would skip its destructor.)
    if (!codec::DimensionsAllowed(plan.width, plan.height, plan.outBpp, alphaBytes + libraryRows)) {
        std::snprintf(
            err.message, sizeof err.message, "%s",
            MemoryExceededMessage(plan.width, plan.height, plan.outBpp, alphaBytes + libraryRows).c_str());
        return false;
    }

    png_byte* trns = nullptr;
    int numTrns = 0;
    png_color* palette = nullptr;
    int numPalette = 0;
    if (plan.colorType == PNG_COLOR_TYPE_PALETTE) {
        if (hasTrns) png_get_tRNS(png, info, &trns, &numTrns, nullptr);
        png_get_PLTE(png, info, &palette, &numPalette);
        if (plan.bitDepth == 2) png_set_packing(png);
    } else if (plan.colorType == PNG_COLOR_TYPE_GRAY && !transparent) {
        if (plan.bitDepth == 2) png_set_packing(png);
    } else {
        png_set_expand(png);  // low grey depths to 8 bits, tRNS to an alpha sample
    }
    png_set_strip_16(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    plan.channels = png_get_channels(png, info);
    plan.alpha = plan.channels == 2 || plan.channels == 4;
    plan.widen2 = plan.bitDepth == 2 && plan.outBpp == 4 && !plan.alpha;
    plan.direct = !plan.alpha && !plan.widen2;
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows that do not go straight into the image pass through a buffer: every row when interlaced.
    const uint64_t bufferBytes = plan.direct ? 0 : uint64_t{rowBytes} * (passes > 1 ? plan.height : 1);
    const uint64_t extraBytes = alphaBytes + libraryRows + bufferBytes;
    if (!codec::DimensionsAllowed(plan.width, plan.height, plan.outBpp, extraBytes)) {
        std::snprintf(err.message, sizeof err.message, "%s",
                      MemoryExceededMessage(plan.width, plan.height, plan.outBpp, extraBytes).c_str());
        return false;
    }

    if (!out.Create(plan.width, plan.height, plan.outBpp, kFormatPng)) {
        std::snprintf(err.message, sizeof err.message, "%s", out.LastError());
        return false;
    }
    if (transparent && !out.AlphaCreate()) {
        std::snprintf(err.message, sizeof err.message, "%s", "PNG codec can't allocate memory");
        return false;
    }
    if (plan.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < numPalette && i < static_cast<int>(out.NumColors()); ++i)
            out.SetPaletteColor(i, Rgb{palette[i].red, palette[i].green, palette[i].blue});
    } else if (plan.outBpp != 24) {
        const uint32_t levels = plan.outBpp == 8 ? 256 : (1u << plan.bitDepth);
        for (uint32_t i = 0; i < levels; ++i) {
            const auto v = static_cast<uint8_t>(i * 255 / (levels - 1));
            out.SetPaletteColor(i, Rgb{v, v, v});
        }
    }

    const uint32_t h = plan.height;
    if (plan.direct) {  // libpng writes straight into the image's rows, top row last in memory
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < h; ++y)
                png_read_row(png, out.Row(h - 1 - y), nullptr);
    } else {
        // Interlaced passes fill the rows bit by bit, so they need every row kept; else one row will do.
        const size_t rows = passes > 1 ? h : 1;
        // Zeroed by calloc: pages that the passes never reach (data that ends early) cost nothing.
        buffer = static_cast<uint8_t*>(std::calloc(rowBytes * rows, 1));
        if (!buffer) {
            std::snprintf(err.message, sizeof err.message, "%s", "PNG codec can't allocate memory");
            return false;
        }
        for (int pass = 0; pass < passes; ++pass) {
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t* rowData = buffer + (passes > 1 ? y * rowBytes : 0);
                png_read_row(png, rowData, nullptr);
                if (passes == 1) StoreRow(plan, rowData, h - 1 - y, trns, numTrns, out);
            }
        }
        if (passes > 1)
            for (uint32_t y = 0; y < h; ++y)
                StoreRow(plan, buffer + y * rowBytes, h - 1 - y, trns, numTrns, out);
    }
    std::free(buffer);
    buffer = nullptr;
    if (plan.direct && plan.colorType == PNG_COLOR_TYPE_PALETTE && out.HasAlpha())
        for (uint32_t y = 0; y < h; ++y)
            StoreRow(plan, nullptr, y, trns, numTrns, out);
    png_read_end(png, nullptr);
    out.SetXDpi(DpiOf(png, info, false));
    out.SetYDpi(DpiOf(png, info, true));
    return true;
}

bool EncodeInto(png_structp png, png_infop info, std::FILE* file, const RasterImage& image) {
    uint8_t* volatile rowBuffer = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        delete[] rowBuffer;
        return false;
    }
    png_init_io(png, file);
    const uint32_t width = image.Width(), height = image.Height(), bpp = image.Bpp();
    const bool grey = bpp == 8 && image.IsGrayScale();
    const bool alpha = bpp == 24 && image.HasAlpha();
    const int colorType = bpp == 24 ? (alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB)
                          : grey    ? PNG_COLOR_TYPE_GRAY
                                    : PNG_COLOR_TYPE_PALETTE;
    png_set_IHDR(png, info, width, height, bpp == 24 ? 8 : static_cast<int>(bpp), colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        const uint32_t n = image.NumColors();
        for (uint32_t i = 0; i < n; ++i) {
            const Rgb c = image.PaletteColor(i);
            palette[i] = png_color{c.r, c.g, c.b};
        }
        png_set_PLTE(png, info, palette, static_cast<int>(n));
    }
    const auto perMetre = [](int32_t dpi) {
        return static_cast<png_uint_32>(codec::DpiForWriting(dpi) * 10000.0 / 254.0 + 0.5);
    };
    png_set_pHYs(png, info, perMetre(image.XDpi()), perMetre(image.YDpi()), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (bpp == 24) png_set_bgr(png);
    if (alpha) rowBuffer = new uint8_t[static_cast<size_t>(width) * 4];
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = image.Row(height - 1 - y);
        if (alpha) {
            const uint8_t* a = image.Alpha() + static_cast<size_t>(height - 1 - y) * width;
            for (uint32_t x = 0; x < width; ++x) {
                std::memcpy(rowBuffer + 4 * x, row + 3 * x, 3);
                rowBuffer[4 * x + 3] = a[x];
            }
            row = rowBuffer;
        }
        png_write_row(png, const_cast<uint8_t*>(row));
    }
    png_write_end(png, info);
    delete[] rowBuffer;
    rowBuffer = nullptr;
    return std::fflush(file) == 0 && !std::ferror(file);
}

}  // namespace

bool IsPng(const uint8_t* head, size_t size) {
    return size >= 8 && png_sig_cmp(head, 0, 8) == 0;
}

bool ReadPngInfo(std::FILE* file, ImageInfo& result, std::string& error) {
    PngError err{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "PNG codec can't allocate memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = err.message;
        return false;
    }
    SetLimits(png);
    png_init_io(png, file);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) || (colorType & PNG_COLOR_MASK_ALPHA);
    result.format = kFormatPng;
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.bpp = OutBpp(colorType, png_get_bit_depth(png, info), transparent);
    result.xDpi = DpiOf(png, info, false);
    result.yDpi = DpiOf(png, info, true);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool DecodePng(std::FILE* file, RasterImage& out) {
    if (!file) {
        out.SetLastError("null file handler");
        return false;
    }
    PngError err{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        out.SetLastError("PNG codec can't allocate memory");
        return false;
    }
    SetLimits(png);
    const bool ok = DecodeInto(png, info, file, out, err);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        out.Destroy();
        out.SetLastError(err.message);
    }
    return ok;
}

}  // namespace velloc

namespace velloc {

bool EncodePng(std::FILE* file, const RasterImage& image, std::string& error) {
    if (!image.IsValid()) {
        error = "null image!!!";
        return false;
    }
    PngError err{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool ok = info && EncodeInto(png, info, file, image);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) error = "Error saving PNG file";
    return ok;
}

}  // namespace velloc
