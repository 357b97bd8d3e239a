// Straightening a photograph: measure the skew on a sampled grey copy, then turn the photograph.
#include "straighten.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "image_ops_util.h"
#include "skew_fine.h"

namespace velloc {

bool SampleGray(const RasterImage& photo, BytePlane& samples) {
    return photo.IsValid() && SampleGray(photo, SampleGridFor(photo.Width(), photo.Height()), samples);
}

bool SampleGray(const RasterImage& photo, const SampleGrid& grid, BytePlane& samples) {
    if (!photo.IsValid()) return false;
    try {
        samples = BytePlane(static_cast<int>(grid.rows), static_cast<int>(grid.cols));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (grid.rows == 0 || grid.cols == 0) return true;

    const uint32_t d = grid.step;
    if (photo.Bpp() == 24) {
        // The sampled pixels of a row side by side, turned grey by the grey copy's own row conversion.
        std::vector<uint8_t> gathered(3 * static_cast<size_t>(grid.cols));
        for (uint32_t i = 0; i < grid.rows; ++i) {
            const uint8_t* s = photo.Row(i * d);
            for (uint32_t j = 0; j < grid.cols; ++j)
                std::memcpy(&gathered[3 * static_cast<size_t>(j)], s + 3 * static_cast<size_t>(j) * d, 3);
            ops::GrayRow(gathered.data(), &samples.at(static_cast<int>(i), 0), grid.cols);
        }
        return true;
    }
    // Only the sampled pixels are converted: a small image of the photograph's depth and palette holds
    // them, and its grey conversion gives exactly the values a grey copy of the whole photograph has there.
    RasterImage small;
    if (!small.Create(grid.cols, grid.rows, photo.Bpp(), photo.Format())) return false;
    if (photo.NumColors())
        std::memcpy(small.Palette(), photo.Palette(), photo.NumColors() * sizeof(PaletteEntry));
    for (uint32_t i = 0; i < grid.rows; ++i)
        for (uint32_t j = 0; j < grid.cols; ++j)
            small.SetPixelIndex(j, i, photo.PixelIndex(j * d, i * d));
    if (!small.ToGray()) return false;
    for (uint32_t i = 0; i < grid.rows; ++i)
        std::memcpy(&samples.at(static_cast<int>(i), 0), small.Row(i), grid.cols);
    return true;
}

StraightenOutcome Straighten(RasterImage& photo, StraightenStep step) {
    StraightenOutcome outcome;
    BytePlane samples;
    if (!SampleGray(photo, samples)) {
        outcome.ok = false;
        return outcome;
    }
    outcome.skew = MeasureSkew(samples);
    outcome.turn = LevelingAngle(outcome.skew);
    if (step == StraightenStep::Fine) {
        BytePlane fine;
        if (!SampleGray(photo, FineSampleGridFor(photo.Width(), photo.Height()), fine)) {
            outcome.ok = false;
            outcome.turn = 0;
            return outcome;
        }
        outcome.turn = FineTurn(fine, outcome.turn);
        if (std::abs(outcome.turn) < kLeastFineTurn) outcome.turn = 0;
    }
    if (outcome.turn == 0) return outcome;
    if (!photo.RotateByAngle(static_cast<float>(outcome.turn), true, false)) {
        outcome.ok = false;
        outcome.turn = 0;
    }
    return outcome;
}

}  // namespace velloc
