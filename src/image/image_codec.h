#pragma once

// Pieces shared by the file codecs (codec_*.cpp) and the header reader (image_info.cpp).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velloc {

// What a file's header says about its picture, read without decoding the pixels.
struct ImageInfo {
    uint32_t format = 0;  // code of the format that the content shows
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bpp = 0;  // bits per pixel the image gets when loaded: 1, 4, 8 or 24
    int32_t xDpi = 0;  // 0 when the file gives no resolution
    int32_t yDpi = 0;
};

namespace codec {

// Byte offset of the stream, or -1 when it cannot be told.
long Tell(std::FILE* file);
// Bytes from the current offset to the end of the stream (the offset stays), or -1.
long RemainingBytes(std::FILE* file);
// Reads exactly size bytes; false on a short read.
bool ReadExactly(std::FILE* file, void* buffer, size_t size);

// Dots per inch from pixels per metre, 0 when out of the range 1 to 65535.
int32_t DpiFromPixelsPerMetre(double perMetre);
// Dots per inch for writing: the image's value, 96 when it is 0 or less.
int32_t DpiForWriting(int32_t dpi);

// The limit every decoder checks before it allocates anything: the padded rows of the depth the picture
// will get plus extraBytes (every other buffer the decoder and its library will hold) within the
// RasterImage memory limit, and dimensions that fit a signed 32-bit header field.
bool DimensionsAllowed(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes = 0);
// DimensionsAllowed; when it refuses, error gets the message that says what the picture would need.
bool CheckBudget(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes, std::string& error);

// How the message of an image the memory limit refuses starts (MemoryExceededMessage adds the sizes).
inline constexpr const char* kMemoryExceeded = "Image Memory exceeded";

// Largest metadata chunk (text, profile, comment) a decoder reads; larger ones are skipped or refused.
inline constexpr uint64_t kMetadataLimit = uint64_t{1} << 20;

}  // namespace codec
}  // namespace velloc
