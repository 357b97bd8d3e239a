#pragma once

#include <string>
#include <vector>

namespace velloc {

// Recognised text laid invisibly over a page's picture, so that a PDF viewer selects, copies and finds it:
// pieces of text lines with their boxes in the picture's pixels.
struct PdfTextRun {
    std::u16string text;
    double left = 0, top = 0, right = 0, bottom = 0;  // rows from the top; right and bottom exclusive
};

struct PdfTextLayer {
    std::vector<PdfTextRun> runs;  // in reading order
    // The boxes belong to the picture turned clockwise by angle degrees about its centre, keeping its size
    // (the recognition's deskew); each run is put back where its box lies on the picture as it is.
    double angle = 0;
};

// The page-content operators that draw a layer invisibly (render mode 3) over a picture of width x height
// pixels filling a page of as many points, with font resource fontName: each run one string of 2-byte
// codes (the UTF-16 units of its text) in a font whose every glyph is 1/2 em wide, sized to the box's
// height and stretched to its width, level, its centre on the centre of its box turned back onto the
// picture. A run ending in a CJK character reaches to the next run on its line when that starts with one
// (no blank is read into the gap). Runs with no text or an empty box are left out; empty for no runs.
std::string PdfTextLayerOperators(const PdfTextLayer& layer, double width, double height,
                                  const char* fontName);

// The ToUnicode map of such a font: every 2-byte code outside the surrogates stands for the UTF-16 unit
// of the same value.
std::string PdfIdentityToUnicodeMap();

}  // namespace velloc
