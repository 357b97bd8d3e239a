#pragma once

#include <cstdint>

namespace velloc {

// Print-scaling modes of the main frame.
constexpr int kPrintFitToPage = 94;
constexpr int kPrintAt96Dpi = 96;

// The printable area of a printer in device pixels and its resolution in device pixels per inch.
struct PrintDevice {
    int printableWidth = 0;   // HORZRES
    int printableHeight = 0;  // VERTRES
    int dpiX = 0;             // LOGPIXELSX
    int dpiY = 0;             // LOGPIXELSY
};

// Where the image lands, in device pixels from the printable area's top-left corner. Left or top are
// negative when the image is larger than the printable area (it is centred all the same and clipped).
struct PrintPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PrintPlacement&, const PrintPlacement&) = default;
};

// The printed size and place of a w × h pixel image.
// 96: w × dpiX / 96 by h × dpiY / 96 (integer divisions).
// 94 (fit to page, also any other value): the scale is the smaller of (printable inches) / (image inches)
// on each axis, all four inch counts whole (integer divisions), each image inch count at least 1 so that
// an image under 96 pixels is scaled as if it were one inch; the size is trunc((dpi × w / 96) × scale).
// The image is centred on the printable area. A device without resolution gives an empty placement.
PrintPlacement PlaceOnPage(const PrintDevice& device, int64_t imageWidth, int64_t imageHeight, int mode);

}  // namespace velloc
