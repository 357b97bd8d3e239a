#pragma once

#include "byte_plane.h"
#include "raster_image.h"

namespace velloc {

// What Straighten found and did.
struct StraightenOutcome {
    bool ok = true;  // false: the photograph could not be examined or turned and is unchanged
    int skew = 0;    // the measured skew of the page's edges, -90...89 degrees
    int turn = 0;    // degrees the photograph was turned (positive = clockwise); 0 when it was left alone
};

// The grey samples of a photograph (any bit depth) on its sampling grid, row 0 the bottom row: the
// values a grey copy of the whole photograph would have at those pixels. False when the photograph is
// invalid or the samples cannot be allocated; a grid without rows or columns gives an empty plane.
bool SampleGray(const RasterImage& photo, BytePlane& samples);

// Measures the skew of the page in a photograph and turns the photograph by it (the skew brought into
// -45...45; none when the skew is 0 or -90) with bilinear interpolation, the outside filled with the
// photograph's background colour and the canvas enlarged to hold the whole turned picture. Only the
// given photograph changes; on failure it is left as it was (the turn's reason in its LastError()).
// Runs on the calling thread; the photograph must not be used elsewhere meanwhile.
StraightenOutcome Straighten(RasterImage& photo);

}  // namespace velloc
