#pragma once

// JPEG files through libjpeg. Every function works on the stream from its current offset, may be called
// from any thread (one stream and one image per call) and never prints or exits on bad input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image_codec.h"

namespace velloc {

class RasterImage;

// Whether the first bytes of a file are those of a JPEG file.
bool IsJpeg(const uint8_t* head, size_t size);
// Reads the header only. False with error set when it is not a readable JPEG header.
bool ReadJpegInfo(std::FILE* file, ImageInfo& info, std::string& error);
// Decodes the whole picture: greyscale to an 8-bit grey palette image, colour (RGB, YCbCr, CMYK, YCCK) to
// 24 bits; the density becomes the resolution. False with out's last error set.
bool DecodeJpeg(std::FILE* file, RasterImage& out);
// Decodes reduced by the DCT scaling (1/1, 1/2, 1/4 or 1/8): the largest reduction whose result is still
// at least minWidth x minHeight. Same results otherwise as DecodeJpeg.
bool DecodeJpegReduced(std::FILE* file, uint32_t minWidth, uint32_t minHeight, RasterImage& out);
// Writes a greyscale palette image (one component) or a 24-bit image (RGB, 2x2 chroma subsampling) at
// the image's JPEG quality, with its resolution as density in dots per inch.
bool EncodeJpeg(std::FILE* file, const RasterImage& image, std::string& error);

}  // namespace velloc
