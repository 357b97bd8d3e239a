// Feeds one input to the image decoders through a memory stream: Decode with the format code this target
// was built for (VELLOC_FUZZ_FORMAT; 0 runs the detection pass), then the header reader and, for JPEG, the
// reduced decode of the thumbnails. Any crash, sanitizer report, leak or hang is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "codec_bmp.h"
#include "codec_jpeg.h"
#include "codec_png.h"
#include "codec_tiff.h"
#include "raster_image.h"

namespace {

std::FILE* OpenMemory(const uint8_t* data, size_t size) {
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

template <typename Reader>
void ReadHeader(const uint8_t* data, size_t size, Reader reader) {
    std::FILE* f = OpenMemory(data, size);
    if (!f) return;
    velloc::ImageInfo info;
    std::string error;
    reader(f, info, error);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::FILE* f = OpenMemory(data, size);
    if (!f) return 0;
    velloc::RasterImage image;
    if (image.Decode(f, VELLOC_FUZZ_FORMAT) && (image.Width() == 0 || image.Height() == 0)) __builtin_trap();
    std::fclose(f);

    const uint32_t format = VELLOC_FUZZ_FORMAT;
    if (format == velloc::kFormatBmp || format == 0) ReadHeader(data, size, velloc::ReadBmpInfo);
    if (format == velloc::kFormatJpeg || format == 0) ReadHeader(data, size, velloc::ReadJpegInfo);
    if (format == velloc::kFormatPng || format == 0) ReadHeader(data, size, velloc::ReadPngInfo);
    if (format == velloc::kFormatTiff || format == 0) ReadHeader(data, size, velloc::ReadTiffInfo);
    if (format == velloc::kFormatJpeg) {
        std::FILE* g = OpenMemory(data, size);
        if (g) {
            velloc::RasterImage reduced;
            velloc::DecodeJpegReduced(g, 64, 64, reduced);
            std::fclose(g);
        }
    }
    return 0;
}
