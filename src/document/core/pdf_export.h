#pragma once

#include <string>
#include <vector>

#include "raster_image.h"

namespace velloc {

// Collects images into one PDF file, one page per image in the given order (see PdfWriter). Each image
// is loaded into work (which holds the last exported picture afterwards; no earlier one stays in memory)
// and goes in as scanners' pages need: a black-and-white 1-bit picture losslessly as a bilevel image;
// 24-bit and 8-bit grey pictures as JPEG with their own quality; other palette pictures (1, 4 or 8 bits)
// as grey JPEG when every palette entry is grey, else as colour JPEG.
//
// Every path is checked by the three-letter rule before anything is read: one unsupported file fails the
// export and no PDF is written. An image that cannot be read, or an error of the PDF library, also fails
// it with nothing written. An empty list writes nothing and succeeds. On failure message holds one clear
// sentence for the user. Paths are UTF-8. Any one thread; work belongs to the caller.
bool ExportImagesToPdf(const std::vector<std::string>& imagePaths, const std::string& pdfPath,
                       RasterImage& work, std::string& message);

}  // namespace velloc
