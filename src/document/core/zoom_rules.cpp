/*
 * Zoom steps and the fit-on-open search, bounded by kMinZoom and kMaxZoom.
 */
#include "zoom_rules.h"

namespace velloc {

float ZoomInStep(float zoom) {
    return CanZoomIn(zoom) ? zoom * 1.25f : zoom;
}

float ZoomOutStep(float zoom) {
    return CanZoomOut(zoom) ? zoom * 0.8f : zoom;
}

bool CanZoomIn(float zoom) {
    return zoom < kMaxZoom;
}

bool CanZoomOut(float zoom) {
    return zoom > kMinZoom;
}

long ZoomedLength(long length, float zoom) {
    // Multiplies in double and truncates toward zero, so 101 at 0.5 gives 50.
    return static_cast<long>(static_cast<double>(length) * zoom);
}

float FitZoomOnOpen(long width, long height, long clientWidth, long clientHeight) {
    float zoom = 1.0f;
    if (width <= 0 || height <= 0) return zoom;
    // Only an image narrower than the client grows, and the growth stops as soon as either side
    // reaches the client size.
    if (width < clientWidth) {
        while (ZoomedLength(height, zoom) < clientHeight) {
            if (zoom >= kMaxZoom) {
                zoom = kMaxZoom;
                break;
            }
            zoom += 0.05f;
            if (ZoomedLength(width, zoom) >= clientWidth) break;
        }
    }
    // The shrink pass runs for every image, so a growth that overshot the client height is brought
    // back inside the client area.
    while (ZoomedLength(width, zoom) > clientWidth || ZoomedLength(height, zoom) > clientHeight) {
        if (zoom <= kMinZoom) {
            zoom = kMinZoom;
            break;
        }
        zoom -= 0.05f;
    }
    // The last 0.05 step can end below the lower bound with an image that then fits; the factor never
    // leaves 0.0625..16.
    return zoom < kMinZoom ? kMinZoom : zoom;
}

}  // namespace velloc
