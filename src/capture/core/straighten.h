#pragma once

#include "byte_plane.h"
#include "raster_image.h"
#include "skew_detect.h"

namespace velloc {

// How finely Straighten measures: whole degrees only, or whole degrees refined to a few hundredths of a
// degree (the default).
enum class StraightenStep { WholeDegree, Fine };

// What Straighten found and did.
struct StraightenOutcome {
    bool ok = true;     // false: the photograph could not be examined or turned and is unchanged
    int skew = 0;       // the whole-degree skew of the page's edges, -90...89 degrees
    double turn = 0.0;  // degrees the photograph was turned (positive = clockwise); 0 when it was left alone
};

// Fine turns smaller than this leave the photograph as it is: a level page measures a few hundredths off.
constexpr double kLeastFineTurn = 0.1;

// The grey samples of a photograph (any bit depth) on its sampling grid, row 0 the bottom row: the
// values a grey copy of the whole photograph would have at those pixels. False when the photograph is
// invalid or the samples cannot be allocated; a grid without rows or columns gives an empty plane.
bool SampleGray(const RasterImage& photo, BytePlane& samples);
// The same on another grid (SampleGridFor or FineSampleGridFor of the photograph's size).
bool SampleGray(const RasterImage& photo, const SampleGrid& grid, BytePlane& samples);

// Measures the skew of the page in a photograph and turns the photograph by it with bilinear interpolation,
// the outside filled with the photograph's background colour and the canvas enlarged to hold the whole turned
// picture. Only the given photograph changes; on failure it is left as it was (the turn's reason in its
// LastError()). The whole-degree step turns by the skew brought into -45...45, and not when the skew is 0 or
// -90. The fine step then looks within a degree and a half of that turn on a plane of about 1000 samples a
// side (FineTurn) and turns by what it finds, unless that is less than kLeastFineTurn. Runs on the calling
// thread; the photograph must not be used elsewhere meanwhile.
StraightenOutcome Straighten(RasterImage& photo, StraightenStep step = StraightenStep::Fine);

}  // namespace velloc
