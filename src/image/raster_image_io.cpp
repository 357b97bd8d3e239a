// Loading and saving images through the codecs.
#include <cstdio>
#include <string>

#include "atomic_file.h"
#include "codec_bmp.h"
#include "codec_jpeg.h"
#include "codec_png.h"
#include "codec_tiff.h"
#include "raster_image.h"

namespace velloc {
namespace {

bool DecodeWith(uint32_t format, std::FILE* file, RasterImage& out) {
    switch (format) {
        case kFormatBmp:
            return DecodeBmp(file, out);
        case kFormatJpeg:
            return DecodeJpeg(file, out);
        case kFormatPng:
            return DecodePng(file, out);
        case kFormatTiff:
            return DecodeTiff(file, out);
        default:
            return false;
    }
}

// The format the first bytes at the stream's offset show (the offset stays), or 0.
uint32_t SniffFormat(std::FILE* file) {
    const long start = std::ftell(file);
    uint8_t head[8] = {};
    const size_t n = start < 0 ? 0 : std::fread(head, 1, sizeof head, file);
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) return kFormatUnknown;
    std::clearerr(file);
    if (IsBmp(head, n)) return kFormatBmp;
    if (IsJpeg(head, n)) return kFormatJpeg;
    if (IsPng(head, n)) return kFormatPng;
    if (IsTiff(head, n)) return kFormatTiff;
    return kFormatUnknown;
}

}  // namespace

RasterImage::RasterImage(const std::string& path, uint32_t format) : format_(format) {
    Load(path, format);
}

bool RasterImage::Load(const std::string& path, uint32_t format) {
    std::string why;
    std::FILE* file = OpenInputFile(path, &why);
    if (!file) {
        SetLastError(("cannot open the file: " + why).c_str());
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, size_t{1} << 20);  // the codecs read in pieces of 4 KiB and less
    // A file whose content is of the asked format is decoded once: its decoder's verdict stands (a second
    // pass would only repeat the same work and allocations). Else the content decides.
    const uint32_t content = SniffFormat(file);
    bool ok = false;
    if (IsSupportedFormat(format)) ok = Decode(file, format);
    if (!ok && (!IsSupportedFormat(format) || (content != format && content != kFormatUnknown))) {
        const std::string firstError = lastError_;
        ok = std::fseek(file, 0, SEEK_SET) == 0 && Decode(file, kFormatUnknown);
        if (!ok && IsSupportedFormat(format)) SetLastError(firstError.c_str());
    }
    std::fclose(file);
    return ok;
}

bool RasterImage::Decode(std::FILE* file, uint32_t format) {
    if (!file) {
        SetLastError("null file handler");
        return false;
    }
    // The codecs decode into a fresh image, so a failure leaves this one as it was.
    RasterImage decoded;
    if (IsSupportedFormat(format)) {
        if (!DecodeWith(format, file, decoded)) {
            SetLastError(decoded.LastError());
            return false;
        }
    } else if (format == kFormatUnknown) {
        // Each decoder refuses content without its signature, so only the one the first bytes name runs.
        const uint32_t content = SniffFormat(file);
        if (content == kFormatUnknown) {
            SetLastError("Decode: Unknown or wrong format");
            return false;
        }
        if (!DecodeWith(content, file, decoded)) {
            SetLastError(decoded.LastError());
            return false;
        }
    } else {
        SetLastError("Decode: Unknown or wrong format");
        return false;
    }
    const float quality = jpegQuality_;
    *this = std::move(decoded);
    jpegQuality_ = quality;
    SetLastError("");
    return true;
}

bool RasterImage::Encode(std::FILE* file, uint32_t format) {
    if (!file) {
        SetLastError("null file handler");
        return false;
    }
    if (!IsValid()) {
        SetLastError("null image!!!");
        return false;
    }
    std::string error;
    bool ok = false;
    switch (format) {
        case kFormatBmp:
            ok = EncodeBmp(file, *this, error);
            break;
        case kFormatJpeg:
            ok = EncodeJpeg(file, *this, error);
            break;
        case kFormatPng:
            ok = EncodePng(file, *this, error);
            break;
        case kFormatTiff:
            ok = EncodeTiff(file, *this, error);
            break;
        default:
            error = "Encode: Unknown format";
    }
    if (!ok) SetLastError(error.c_str());
    return ok;
}

bool RasterImage::Save(const std::string& path, uint32_t format) {
    // The bytes go to a temporary file renamed over the target once complete: a failed save keeps the
    // old file.
    // A failure carries its reason: the codec's message, or what stands in the way of writing the file.
    AtomicFile out(path);
    if (!out.ok()) {
        SetLastError(("Cannot write " + path + ": " + out.Error()).c_str());
        return false;
    }
    if (!Encode(out.file(), format)) return false;
    if (out.Commit()) return true;
    SetLastError(("Cannot write " + path + ": " + out.Error()).c_str());
    return false;
}

}  // namespace velloc
