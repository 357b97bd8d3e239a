#pragma once

#include <cstdint>

#include "byte_plane.h"

namespace velloc {

// How a photograph is sampled down before skew detection: every `step`-th pixel of every `step`-th row,
// giving a plane of `rows` x `cols` samples (about 100 on the longer side).
struct SampleGrid {
    uint32_t step = 1;
    uint32_t rows = 0;
    uint32_t cols = 0;
};
// A grid whose step keeps about `perSide` samples along the longer side (at least one pixel a step).
SampleGrid SampleGridOf(uint32_t width, uint32_t height, uint32_t perSide);
SampleGrid SampleGridFor(uint32_t width, uint32_t height);  // about 100 a side

// Sample values of the two-level plane after speck removal.
enum SkewSample : uint8_t {
    kSampleBlack = 0,       // dark speck turned dark again
    kSampleBigBlack = 1,    // dark region of more than kMaxSpeck samples
    kSampleBigWhite = 254,  // bright region of more than kMaxSpeck samples
    kSampleWhite = 255,
};
constexpr int kMaxSpeck = 14;

// Removes specks from a plane of 0 and 255: dark 8-connected regions of at most kMaxSpeck samples turn
// white and larger ones are marked kSampleBigBlack; then bright regions of at most kMaxSpeck samples turn
// black and larger ones are marked kSampleBigWhite. Regions are filled from an explicit queue.
void RemoveSpecks(BytePlane& plane);

// 255 for every inner sample that is bright (254 or 255) and has a neighbour differing from it by more
// than 20, else 0. The border rows and columns are 0.
BytePlane EdgeMap(const BytePlane& plane);

// Hough transform of the edge samples (row i, column j) over 0...179 degrees, with separate accumulators
// for positive and negative distances. Returns the angle of the stronger first maximum minus 90, so a
// horizontal edge gives 0 and a vertical one -90; an empty map gives -90. When the accumulators cannot be
// allocated the result is 0.
int HoughSkew(const BytePlane& edges);

// The turn that levels a photograph with this measured skew: 0 for none (skew 0 or -90), else the skew
// brought into -45...45.
int LevelingAngle(int skew);

// The whole measurement on a grey plane: threshold, binarise, remove specks, edges, Hough.
int MeasureSkew(const BytePlane& gray);

}  // namespace velloc
