#pragma once

#include <string>

#include "pdf_text_layer.h"
#include "raster_image.h"

namespace velloc {

class Recognizer;

// Recognises a whole page the way `velloc-cli ocr` does (language code 1, 2, 3 or 6) and turns the
// result's fields into the page's text layer: each field's text over its rectangle, with the engine's
// page angle. The page may be changed (turned grey). False with the recogniser's reason in error.
bool RecognizeTextLayer(Recognizer& recognizer, RasterImage& page, const std::string& path, int language,
                        PdfTextLayer& layer, std::string& error);

}  // namespace velloc
