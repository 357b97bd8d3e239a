/*
 * Arithmetic for the live view. It steps the zoom within 1.0 to 10.0 and gives the scrollable size
 * at a zoom. It also gives the scroll that keeps a window point over the same spot when the zoom
 * changes, and the scroll while dragging.
 */
#include "live_zoom.h"

#include <cmath>

namespace velloc {

float LiveZoomIn(float zoom) {
    return zoom >= kLiveZoomMax ? kLiveZoomMax : zoom + kLiveZoomStep;
}

float LiveZoomOut(float zoom) {
    return zoom > kLiveZoomMin ? zoom - kLiveZoomStep : kLiveZoomMin;
}

ScrollPoint LiveScrollSize(int windowWidth, int windowHeight, float zoom) {
    return {static_cast<int>(windowWidth * zoom), static_cast<int>(windowHeight * zoom)};
}

ScrollPoint ScrollAfterZoom(float zoom, float oldZoom, int x, int y, ScrollPoint scroll) {
    // An old zoom that is not above 0 (or is NaN) leaves the scroll as it was, so the ratio never
    // divides by it.
    if (!(oldZoom > 0)) return scroll;
    const double ratio = static_cast<double>(zoom) / oldZoom;
    return {static_cast<int>(std::trunc(ratio * (x + scroll.x) - x)),
            static_cast<int>(std::trunc(ratio * (y + scroll.y) - y))};
}

ScrollPoint PanScroll(const PanInput& in) {
    ScrollPoint p;
    if (in.clientWidth < in.total.x) p.x = in.startScroll.x + in.x0 - in.x;
    if (in.clientHeight < in.total.y) p.y = in.startScroll.y + in.y0 - in.y;
    return p;
}

}  // namespace velloc
