#pragma once

// BMP files, read and written by our own code. Every function works on the stream from its current
// offset, may be called from any thread (one stream and one image per call) and checks every size and
// offset against the file before it allocates.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image_codec.h"

namespace velloc {

class RasterImage;

// Whether the first bytes of a file are those of a BMP file.
bool IsBmp(const uint8_t* head, size_t size);
// Reads the file and information headers only. False with error set ("Not a BMP", "Error reading BMP
// info", "Image Memory exceeded").
bool ReadBmpInfo(std::FILE* file, ImageInfo& info, std::string& error);
// Reads 1/2/4/8-bit palette pictures (uncompressed, RLE4, RLE8), 16/24/32-bit pictures (bit fields too)
// with any of the information headers (OS/2 core and version 2, 40, 52, 56, 108, 124 bytes), bottom-up or
// top-down. 2-bit pictures become 4-bit, 16- and 32-bit ones 24-bit. False with out's last error set.
bool DecodeBmp(std::FILE* file, RasterImage& out);
// Writes the image at its own depth (1, 4, 8 or 24 bits), uncompressed, bottom-up, 40-byte header.
bool EncodeBmp(std::FILE* file, const RasterImage& image, std::string& error);

}  // namespace velloc
