#pragma once

namespace velloc {

inline constexpr float kMinZoom = 0.0625f;
inline constexpr float kMaxZoom = 16.0f;

// One zoom-in step: x1.25 while the factor is below 16 (one step may end beyond it); else unchanged.
float ZoomInStep(float zoom);
// One zoom-out step: x0.8 while the factor is above 0.0625 (one step may end below it); else unchanged.
float ZoomOutStep(float zoom);
bool CanZoomIn(float zoom);
bool CanZoomOut(float zoom);

// The zoom for a freshly opened image of width x height in a client area of clientWidth x clientHeight:
// a narrow image grows in steps of 0.05 until it fills the height or the width (at most 16), then any
// image shrinks in steps of 0.05 until it fits (at least 0.0625).
float FitZoomOnOpen(long width, long height, long clientWidth, long clientHeight);

// trunc(size x zoom): the zoomed size of one side in screen pixels.
long ZoomedLength(long length, float zoom);

}  // namespace velloc
