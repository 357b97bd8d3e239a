#pragma once

namespace velloc {

// The live view's zoom and pan arithmetic. The zoom factor is a float: the live picture is drawn
// (client size x zoom) when it is above 1.0, else into the client area.
inline constexpr float kLiveZoomStep = 0.1f;
inline constexpr float kLiveZoomMax = 10.0f;
inline constexpr float kLiveZoomMin = 1.0f;

// One step in: +0.1, or 10 when the zoom is already 10 or more (so 9.95 gives 10.05, then 10).
float LiveZoomIn(float zoom);
// One step out: -0.1 while above 1.0, else 1.0 (so 1.05 gives 0.95, then 1.0).
float LiveZoomOut(float zoom);

struct ScrollPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScrollPoint&, const ScrollPoint&) = default;
};

// The scrollable size at a zoom: the window's outer size x zoom, truncated.
ScrollPoint LiveScrollSize(int windowWidth, int windowHeight, float zoom);
// The scroll position that keeps the point (x, y) of the window over the same spot of the picture when
// the zoom goes from oldZoom to zoom, with (sx, sy) the scroll position before:
// trunc(zoom / oldZoom x (x + sx) - x) and the same for y.
ScrollPoint ScrollAfterZoom(float zoom, float oldZoom, int x, int y, ScrollPoint scroll);

// Panning by dragging: the picture follows the mouse from the drag start (x0, y0) with the scroll
// position (sx0, sy0) at that time; a direction the picture fits in (client size not below the
// scrollable size) stays at 0.
struct PanInput {
    int x0 = 0, y0 = 0;       // where the button went down (client coordinates)
    ScrollPoint startScroll;  // the scroll position then
    ScrollPoint total;        // the scrollable size
    int clientWidth = 0, clientHeight = 0;
    int x = 0, y = 0;  // the mouse now
};
ScrollPoint PanScroll(const PanInput& in);

}  // namespace velloc
