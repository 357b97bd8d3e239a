// Straightening a photograph: measure the skew on a sampled grey copy, then turn the photograph.
#include "straighten.h"

#include <cstring>
#include <new>

#include "skew_detect.h"

namespace velloc {

bool SampleGray(const RasterImage& photo, BytePlane& samples) {
    if (!photo.IsValid()) return false;
    const SampleGrid grid = SampleGridFor(photo.Width(), photo.Height());
    try {
        samples = BytePlane(static_cast<int>(grid.rows), static_cast<int>(grid.cols));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (grid.rows == 0 || grid.cols == 0) return true;

    // Only the sampled pixels are converted: a small image of the photograph's depth and palette holds
    // them, and its grey conversion gives exactly the values a grey copy of the whole photograph has there.
    RasterImage small;
    if (!small.Create(grid.cols, grid.rows, photo.Bpp(), photo.Format())) return false;
    if (photo.NumColors())
        std::memcpy(small.Palette(), photo.Palette(), photo.NumColors() * sizeof(PaletteEntry));
    const uint32_t d = grid.step;
    for (uint32_t i = 0; i < grid.rows; ++i) {
        if (photo.Bpp() == 24) {
            const uint8_t* s = photo.Row(i * d);
            uint8_t* t = small.Row(i);
            for (uint32_t j = 0; j < grid.cols; ++j)
                std::memcpy(t + 3 * j, s + 3 * static_cast<size_t>(j) * d, 3);
        } else {
            for (uint32_t j = 0; j < grid.cols; ++j)
                small.SetPixelIndex(j, i, photo.PixelIndex(j * d, i * d));
        }
    }
    if (!small.ToGray()) return false;
    for (uint32_t i = 0; i < grid.rows; ++i)
        std::memcpy(&samples.at(static_cast<int>(i), 0), small.Row(i), grid.cols);
    return true;
}

StraightenOutcome Straighten(RasterImage& photo) {
    StraightenOutcome outcome;
    BytePlane samples;
    if (!SampleGray(photo, samples)) {
        outcome.ok = false;
        return outcome;
    }
    outcome.skew = MeasureSkew(samples);
    outcome.turn = LevelingAngle(outcome.skew);
    if (outcome.turn == 0) return outcome;
    if (!photo.RotateByAngle(static_cast<float>(outcome.turn), true, false)) {
        outcome.ok = false;
        outcome.turn = 0;
    }
    return outcome;
}

}  // namespace velloc
