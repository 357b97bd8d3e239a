#pragma once

// PNG files through libpng. Every function works on the stream from its current offset, may be called from
// any thread (one stream and one image per call) and never prints or exits on bad input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image_codec.h"

namespace velloc {

class RasterImage;

// Whether the first bytes of a file are the PNG signature.
bool IsPng(const uint8_t* head, size_t size);
// Reads the header chunks only (up to the first image data).
bool ReadPngInfo(std::FILE* file, ImageInfo& info, std::string& error);
// Palette pictures keep their depth (2 bits become 4), greyscale ones become grey palette images (16 bits
// reduced to 8), colour ones 24-bit. Transparency (alpha samples or tRNS) goes to the image's alpha
// channel; pHYs gives the resolution. Interlaced files too. False with out's last error set.
bool DecodePng(std::FILE* file, RasterImage& out);
// Writes 1/4/8-bit palette images (8-bit greyscale ones as grey), 24-bit ones as RGB, or RGBA when the
// image has an alpha channel; the resolution as pHYs. Failure: "Error saving PNG file".
bool EncodePng(std::FILE* file, const RasterImage& image, std::string& error);

}  // namespace velloc
