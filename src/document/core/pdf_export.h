#pragma once

#include <string>
#include <vector>

#include "raster_image.h"

namespace velloc {

// Collects images into one PDF file, one page per image in the given order (see PdfWriter). Each image
// is loaded into work (which holds the last exported picture afterwards), encoded as JPEG with its own
// quality into a private temporary file, and embedded from there.
//
// Every path is checked by the three-letter rule before anything is read: one unsupported file fails the
// export and no PDF is written. An image that cannot be read, or an error of the PDF library, also fails
// it with nothing written. An empty list writes nothing and succeeds. On failure message holds one clear
// sentence for the user. Paths are UTF-8. Any one thread; work belongs to the caller.
bool ExportImagesToPdf(const std::vector<std::string>& imagePaths, const std::string& pdfPath,
                       RasterImage& work, std::string& message);

}  // namespace velloc
