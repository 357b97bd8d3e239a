#pragma once

#include <cstdint>

#include "byte_plane.h"
#include "skew_detect.h"

namespace velloc {

// The sampling grid of the fine step: about 1000 samples on the longer side, so that a page edge of a few
// hundred samples moves by whole samples over a tenth of a degree.
SampleGrid FineSampleGridFor(uint32_t width, uint32_t height);

// How far around the whole-degree turn the fine step looks, and how finely. The window covers a whole-degree
// search that was a degree off in the worst case, with a margin.
constexpr double kFineWindow = 1.5;  // degrees either way
constexpr double kFineStep = 0.05;   // degrees between the angles tried

// Refines a whole-degree turn on a finer grey plane (rows counted from the bottom, as the coarse plane).
// The plane is binarised with the shared threshold rule; every boundary sample votes for the lines through
// it at the angles within kFineWindow of `coarseTurn`, horizontal boundaries for lines at the page's top
// and bottom angle and vertical ones for lines at its sides. The angle whose votes gather in the fewest
// lines (the largest sum of squared line counts, page edges and text lines together) wins, refined between
// its neighbours by a parabola (a rough vote over the window, then a fine one near its peak). Returns the
// turn that levels the page, in degrees (positive clockwise), or `coarseTurn` when the plane has too few
// boundaries to tell.
double FineTurn(const BytePlane& gray, double coarseTurn);

}  // namespace velloc
