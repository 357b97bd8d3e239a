// Loading and saving images through the codecs.
#include <cerrno>
#include <cstring>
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

}  // namespace

RasterImage::RasterImage(const std::string& path, uint32_t format) : format_(format) {
    Load(path, format);
}

bool RasterImage::Load(const std::string& path, uint32_t format) {
    if (IsSupportedFormat(format)) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        const bool ok = Decode(file, format);
        std::fclose(file);
        if (ok) return true;
    }
    const std::string firstError = lastError_;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = Decode(file, kFormatUnknown);
    std::fclose(file);
    if (!ok && format != kFormatUnknown) SetLastError(firstError.c_str());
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
        const long start = std::ftell(file);
        bool ok = false;
        for (uint32_t f : {kFormatBmp, kFormatJpeg, kFormatPng, kFormatTiff}) {
            if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) break;
            std::clearerr(file);
            decoded = RasterImage();
            if ((ok = DecodeWith(f, file, decoded))) break;
        }
        if (!ok) {
            SetLastError("Decode: Unknown or wrong format");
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
    // A failure carries its reason: the codec's message, or the system's error text with the file name.
    AtomicFile out(path);
    if (!out.ok()) {
        SetLastError(("Cannot create " + path + ": " + std::strerror(errno)).c_str());
        return false;
    }
    if (!Encode(out.file(), format)) return false;
    if (out.Commit()) return true;
    SetLastError(("Cannot write " + path + ": " + std::strerror(errno)).c_str());
    return false;
}

}  // namespace velloc
