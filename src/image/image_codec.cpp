/*
 * Small stream and limit helpers shared by the codecs: offset and length queries that leave the
 * stream where it was, an all-or-nothing read, conversion from pixels per metre to dots per inch,
 * and the memory check a decoder runs before it allocates, which turns a refusal into a message.
 */
#include "image_codec.h"

#include <cmath>

#include "raster_image.h"

namespace velloc::codec {

long Tell(std::FILE* file) {
    return file ? std::ftell(file) : -1;
}

// Seeks to the end to learn its offset, then back to the start point; any failed seek or tell
// gives -1.
long RemainingBytes(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
}

bool ReadExactly(std::FILE* file, void* buffer, size_t size) {
    return size == 0 || std::fread(buffer, 1, size, file) == size;
}

int32_t DpiFromPixelsPerMetre(double perMetre) {
    // 0.0254 metres per inch: 3780 per metre gives 96.012, rounded to 96.
    const double dpi = std::floor(perMetre * 0.0254 + 0.5);
    if (!(dpi >= 1.0 && dpi <= 65535.0)) return 0;  // no device goes finer; larger values are junk
    return static_cast<int32_t>(dpi);
}

int32_t DpiForWriting(int32_t dpi) {
    return dpi > 0 ? dpi : 96;
}

bool DimensionsAllowed(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes) {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return false;
    return ImageSizeAllowed(static_cast<uint32_t>(width), static_cast<uint32_t>(height), NormalisedBpp(bpp),
                            extraBytes);
}

bool CheckBudget(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes, std::string& error) {
    if (DimensionsAllowed(width, height, bpp, extraBytes)) return true;
    error = MemoryExceededMessage(width, height, bpp, extraBytes);
    return false;
}

}  // namespace velloc::codec
