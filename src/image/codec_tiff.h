#pragma once

// TIFF files through libtiff, opened on the caller's stream (never by name). Every function works on the
// stream from its current offset, may be called from any thread (one stream and one image per call); the
// library's warnings and errors are collected per file and never printed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "image_codec.h"

namespace velloc {

class RasterImage;

// Whether the first bytes of a file are a TIFF (or BigTIFF) header.
bool IsTiff(const uint8_t* head, size_t size);
// Reads the first directory only.
bool ReadTiffInfo(std::FILE* file, ImageInfo& info, std::string& error);
// Reads the first page. 1-bit and greyscale pictures become grey palette images, palette pictures keep
// their colour map (2 bits become 4, 16-bit samples are reduced to 8), RGB ones 24-bit; any other layout
// (YCbCr, CMYK, separate planes...) goes through libtiff's RGBA reader into 24 bits. Strips and tiles,
// every compression the library has. Messages: "Corrupted TIFF file!", "TIFF codec can't allocate
// memory", "TIFF codec can't create image", "Image Memory exceeded".
bool DecodeTiff(std::FILE* file, RasterImage& out);
// One uncompressed page, contiguous samples, top-left, the library's default rows per
// strip, resolution in inches, new-subfile type 0. 24 bits: RGB; 4- or 8-bit images whose palette is the
// grey ramp (entry i = i * 255 / (entries - 1)): min-is-black; other palette images: a colour map of
// components x 257; 1 bit: min-is-white (palette entries exchanged and bits inverted when entry 0 is the
// lower one). Failure: "Error saving TIFF file".
bool EncodeTiff(std::FILE* file, const RasterImage& image, std::string& error);

}  // namespace velloc
