#include "codec_jpeg.h"

#include <csetjmp>
#include <cstring>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "raster_image.h"

namespace velloc {
namespace {

constexpr const char* kTruncated = "JPEG file is truncated: the data ends before the picture does";
// A progressive file may hold any number of scans; far more than any encoder writes is treated as hostile.
constexpr int kMaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool sawEnd;  // the data ran out (libjpeg then feeds an end-of-image mark)
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed and corrupt data still decodes what it can, but a file cut short fails at
// once: libjpeg would fill the rest of the picture with grey, and a later save would keep that grey.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (err->pub.msg_code == JWRN_JPEG_EOF) err->sawEnd = true;
    // Entropy data cut by another mark (the end of the image, a next scan) or the end of the file (not by
    // a restart mark inside it: that is damage, decoded on). Missing bits in the last row of blocks only are
    // left to libjpeg (encoders that cut the padding short); earlier, the rest of the picture would be
    // invented. Files read whole before any row comes out (progressive, one scan per component) fail at
    // any such cut.
    if (err->pub.msg_code == JWRN_HIT_MARKER && cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        const bool restart = d->unread_marker >= JPEG_RST0 && d->unread_marker <= JPEG_RST0 + 7;
        const bool cut = err->sawEnd || !restart;
        const bool wholeFirst = d->progressive_mode || d->comps_in_scan < d->num_components;
        const JDIMENSION blockRows = static_cast<JDIMENSION>(d->max_v_samp_factor) * DCTSIZE;
        if (cut && (wholeFirst || d->output_scanline + blockRows < d->output_height)) {
            std::snprintf(err->message, sizeof err->message, "%s", kTruncated);
            std::longjmp(err->jump, 1);
        }
    }
}

void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
            std::snprintf(err->message, sizeof err->message, "JPEG file holds too many scans");
            std::longjmp(err->jump, 1);
        }
    }
}

void InstallErrorManager(j_common_ptr cinfo, ErrorManager& err) {
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.message[0] = '\0';
    err.sawEnd = false;
}

// A progressive file that ends between two scans: some coefficients never got their last bits (libjpeg
// keeps, per component and coefficient, the lowest bit still missing; 0 once complete, -1 never seen).
bool ProgressiveScansMissing(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return false;
    for (int c = 0; c < cinfo.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo.coef_bits[c][k] != 0) return true;
    return false;
}

// Memory libjpeg holds besides the image rows: the whole-image coefficient buffer of a progressive or
// multi-scan file (a block of 64 two-byte coefficients per 8 x 8 pixels and component), and a band of
// rows per component for the sequential decoder, its upsampling and colour conversion.
uint64_t LibraryBytes(j_decompress_ptr cinfo) {
    uint64_t bytes = 0;
    const bool wholeImage = jpeg_has_multiple_scans(cinfo);
    for (int c = 0; c < cinfo->num_components; ++c) {
        const jpeg_component_info& comp = cinfo->comp_info[c];
        const uint64_t w = comp.width_in_blocks + comp.h_samp_factor;
        const uint64_t h = comp.height_in_blocks + comp.v_samp_factor;
        if (wholeImage) bytes += w * h * DCTSIZE2 * sizeof(JCOEF);
        bytes += w * DCTSIZE * 4 * cinfo->max_v_samp_factor * DCTSIZE;
    }
    return bytes + uint64_t{cinfo->image_width} * 4 * DCTSIZE * cinfo->max_v_samp_factor;
}

int32_t DensityToDpi(const jpeg_decompress_struct& cinfo, bool vertical) {
    const double d = vertical ? cinfo.Y_density : cinfo.X_density;
    if (d <= 0) return 0;
    if (cinfo.density_unit == 1) return static_cast<int32_t>(d);
    if (cinfo.density_unit == 2) return static_cast<int32_t>(d * 2.54 + 0.5);
    return 0;
}

// CMYK as libjpeg returns it: Adobe files store the inks inverted, others as they are.
void CmykRowToBgr(const uint8_t* in, uint8_t* out, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = static_cast<uint8_t>((y * k + 127) / 255);
        out[1] = static_cast<uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<uint8_t>((c * k + 127) / 255);
    }
}

// The largest DCT reduction (1/8, 1/4, 1/2) that still gives at least the asked size, else 1.
unsigned ChooseScale(const jpeg_decompress_struct& cinfo, uint32_t minWidth, uint32_t minHeight) {
    for (unsigned d : {8u, 4u, 2u}) {
        const uint64_t w = (cinfo.image_width + d - 1) / d, h = (cinfo.image_height + d - 1) / d;
        if (w >= minWidth && h >= minHeight) return d;
    }
    return 1;
}

// The decoding proper, kept free of C++ objects with destructors because libjpeg leaves by longjmp.
// Returns false with message filled.
bool DecodeInto(std::FILE* file, unsigned scaleDenom, uint32_t minWidth, uint32_t minHeight, RasterImage& out,
                char* message, size_t messageSize) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    jpeg_progress_mgr progress;
    progress.progress_monitor = OnProgress;
    uint8_t* volatile cmykRow = nullptr;
    if (setjmp(err.jump)) {
        std::snprintf(message, messageSize, "%s", err.message);
        delete[] cmykRow;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);

    const bool grey = cinfo.num_components == 1;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (!grey && !cmyk && cinfo.num_components != 3) {
        std::snprintf(message, messageSize, "Unsupported JPEG colour layout");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = scaleDenom != 0 ? scaleDenom : ChooseScale(cinfo, minWidth, minHeight);
    if (cinfo.scale_denom > 1) {  // a reduced picture: speed matters more than the last bit of accuracy
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    // The whole budget is checked before libjpeg allocates its buffers; libjpeg itself is held to what
    // is left beside the pixel rows. (No std::string may live here: libjpeg leaves by longjmp.)
    const uint64_t extraBytes = LibraryBytes(&cinfo) + (cmyk ? uint64_t{cinfo.output_width} * 4 : 0);
    if (!codec::DimensionsAllowed(cinfo.output_width, cinfo.output_height, grey ? 8 : 24, extraBytes)) {
        std::snprintf(
            message, messageSize, "%s",
            MemoryExceededMessage(cinfo.output_width, cinfo.output_height, grey ? 8 : 24, extraBytes)
                .c_str());
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.mem->max_memory_to_use = static_cast<long>(
        kImageMemoryLimit - PixelBytes(cinfo.output_width, cinfo.output_height, grey ? 8 : 24));
    jpeg_start_decompress(&cinfo);
    if (err.sawEnd && ProgressiveScansMissing(cinfo)) {
        std::snprintf(message, messageSize, "%s", kTruncated);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    const uint32_t width = cinfo.output_width, height = cinfo.output_height;
    if (!out.Create(width, height, grey ? 8 : 24, kFormatJpeg)) {
        std::snprintf(message, messageSize, "%s", out.LastError());
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (grey) out.SetGrayPalette();
    const bool inverted = cinfo.saw_Adobe_marker;
    if (cmyk) cmykRow = new uint8_t[static_cast<size_t>(width) * 4];
    while (cinfo.output_scanline < height) {
        uint8_t* row = out.Row(height - 1 - cinfo.output_scanline);
        JSAMPROW target = cmyk ? cmykRow : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
        if (cmyk) CmykRowToBgr(cmykRow, row, width, inverted);
    }
    delete[] cmykRow;
    cmykRow = nullptr;
    const int32_t xDpi = DensityToDpi(cinfo, false), yDpi = DensityToDpi(cinfo, true);
    out.SetXDpi(xDpi > 0 ? xDpi : 96);
    out.SetYDpi(yDpi > 0 ? yDpi : 96);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool Decode(std::FILE* file, unsigned scaleDenom, uint32_t minWidth, uint32_t minHeight, RasterImage& out) {
    char message[RasterImage::kErrorTextSize] = {};
    if (!file) {
        out.SetLastError("null file handler");
        return false;
    }
    if (DecodeInto(file, scaleDenom, minWidth, minHeight, out, message, sizeof message)) return true;
    out.Destroy();
    out.SetLastError(message);
    return false;
}

bool EncodeInto(std::FILE* file, const RasterImage& image, char* message, size_t messageSize) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    const bool grey = image.Bpp() != 24;
    const uint32_t width = image.Width(), height = image.Height();
    uint8_t* volatile greyRow = nullptr;
    if (setjmp(err.jump)) {
        std::snprintf(message, messageSize, "%s", err.message);
        delete[] greyRow;
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    int quality = static_cast<int>(image.JpegQuality());
    quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (!grey) {
        cinfo.comp_info[0].h_samp_factor = 2;
        cinfo.comp_info[0].v_samp_factor = 2;
        for (int i = 1; i < cinfo.num_components; ++i) {
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    const int32_t xDpi = codec::DpiForWriting(image.XDpi()), yDpi = codec::DpiForWriting(image.YDpi());
    cinfo.X_density = static_cast<UINT16>(xDpi > 65535 ? 65535 : xDpi);
    cinfo.Y_density = static_cast<UINT16>(yDpi > 65535 ? 65535 : yDpi);
    jpeg_start_compress(&cinfo, TRUE);
    if (grey && image.Bpp() != 8) greyRow = new uint8_t[width];
    while (cinfo.next_scanline < height) {
        const uint8_t* row = image.Row(height - 1 - cinfo.next_scanline);
        JSAMPROW source = const_cast<uint8_t*>(row);
        if (greyRow) {  // a 4-bit greyscale image: its index is its grey value
            for (uint32_t x = 0; x < width; ++x)
                greyRow[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
            source = greyRow;
        }
        jpeg_write_scanlines(&cinfo, &source, 1);
    }
    jpeg_finish_compress(&cinfo);
    delete[] greyRow;
    greyRow = nullptr;
    jpeg_destroy_compress(&cinfo);
    if (std::ferror(file)) {
        std::snprintf(message, messageSize, "Error saving JPEG file");
        return false;
    }
    return true;
}

}  // namespace

bool IsJpeg(const uint8_t* head, size_t size) {
    return size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

bool ReadJpegInfo(std::FILE* file, ImageInfo& info, std::string& error) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    InstallErrorManager(reinterpret_cast<j_common_ptr>(&cinfo), err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = err.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    info.format = kFormatJpeg;
    info.width = cinfo.image_width;
    info.height = cinfo.image_height;
    info.bpp = cinfo.num_components == 1 ? 8 : 24;
    info.xDpi = DensityToDpi(cinfo, false);
    info.yDpi = DensityToDpi(cinfo, true);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool DecodeJpeg(std::FILE* file, RasterImage& out) {
    return Decode(file, 1, 0, 0, out);
}

bool DecodeJpegReduced(std::FILE* file, uint32_t minWidth, uint32_t minHeight, RasterImage& out) {
    return Decode(file, 0, minWidth, minHeight, out);
}

bool EncodeJpeg(std::FILE* file, const RasterImage& image, std::string& error) {
    if (!image.IsValid()) {
        error = "null image!!!";
        return false;
    }
    if (image.Bpp() != 24 && !image.IsGrayScale()) {
        error = "JPEG can save only RGB or GreyScale images";
        return false;
    }
    char message[JMSG_LENGTH_MAX] = {};
    if (EncodeInto(file, image, message, sizeof message)) return true;
    error = message;
    return false;
}

}  // namespace velloc
