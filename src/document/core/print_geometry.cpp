#include "print_geometry.h"

#include <algorithm>

namespace velloc {

PrintPlacement PlaceOnPage(const PrintDevice& device, int64_t w, int64_t h, int mode) {
    PrintPlacement p;
    if (device.dpiX <= 0 || device.dpiY <= 0 || w <= 0 || h <= 0) return p;
    int64_t m = 0, o = 0;
    if (mode == kPrintAt96Dpi) {
        m = w * device.dpiX / 96;
        o = h * device.dpiY / 96;
    } else {
        // Whole inches on both sides; an image under one inch counts as one (it would divide by zero).
        const float sx = float(device.printableWidth / device.dpiX) / float(std::max<int64_t>(1, w / 96));
        const float sy = float(device.printableHeight / device.dpiY) / float(std::max<int64_t>(1, h / 96));
        const float s = std::min(sx, sy);
        m = static_cast<int64_t>(float(device.dpiX * w / 96) * s);
        o = static_cast<int64_t>(float(device.dpiY * h / 96) * s);
    }
    const int64_t limit = int64_t{1} << 30;  // keeps the rectangle inside int for any image the program holds
    m = std::min(m, limit);
    o = std::min(o, limit);
    p.width = static_cast<int>(m);
    p.height = static_cast<int>(o);
    p.left = static_cast<int>((device.printableWidth - m) / 2);
    p.top = static_cast<int>((device.printableHeight - o) / 2);
    return p;
}

}  // namespace velloc
