#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pdf_text_layer.h"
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
//
// With options.recognize the PDF is searchable: after its picture is in, each page is recognised into a
// text layer laid invisibly over it (the font from options.textFontPath); a page whose recognition fails
// fails the export, with the recogniser's reason. options.progress, when set, is called before each page
// and once at the end with the pages done and their number; returning false cancels the export, which
// then writes nothing and says so.
struct PdfExportOptions {
    // Recognises a loaded page (which it may change) of the file at path into layer; false with error set
    // when it cannot.
    std::function<bool(RasterImage& page, const std::string& path, PdfTextLayer& layer, std::string& error)>
        recognize;
    std::string textFontPath;
    std::function<bool(size_t done, size_t total)> progress;
};

bool ExportImagesToPdf(const std::vector<std::string>& imagePaths, const std::string& pdfPath,
                       RasterImage& work, std::string& message, const PdfExportOptions& options = {});

}  // namespace velloc
