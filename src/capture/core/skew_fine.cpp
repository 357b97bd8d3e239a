// The fine step of skew detection: a vote at fractional angles around the whole-degree turn.
#include "skew_fine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "photo_threshold.h"

namespace velloc {
namespace {

struct Boundary {
    int16_t i;
    int16_t j;
};

// Below this many boundary samples of either kind the plane has no page edge worth refining on.
constexpr size_t kMinBoundaries = 50;

// How strongly the boundaries gather into lines at angle `theta` (degrees, the normal's angle in the
// coarse transform's convention): the sum of squared counts of samples per line, lines `width` samples
// apart, counting every `stride`-th boundary.
double LineScore(const std::vector<Boundary>& samples, double theta, int diagonal, int width, size_t stride,
                 std::vector<uint32_t>& counts) {
    const double radians = theta * std::numbers::pi / 180.0;
    const double s = std::sin(radians) / width, c = std::cos(radians) / width;
    const int lines = diagonal / width + 1;
    counts.assign(static_cast<size_t>(2 * lines + 3), 0);
    const double offset = lines + 1.5;  // + 0.5 rounds to the nearest line
    for (size_t k = 0; k < samples.size(); k += stride)
        ++counts[static_cast<size_t>(samples[k].i * s + samples[k].j * c + offset)];
    double score = 0;
    for (uint32_t n : counts)
        score += static_cast<double>(n) * n;
    return score;
}

}  // namespace

SampleGrid FineSampleGridFor(uint32_t width, uint32_t height) {
    return SampleGridOf(width, height, 1000);
}

double FineTurn(const BytePlane& gray, double coarseTurn) {
    if (gray.rows < 3 || gray.cols < 3 || gray.rows > 32000 || gray.cols > 32000) return coarseTurn;
    GrayHistogram histogram{};
    AddToHistogram(histogram, gray.data.data(), static_cast<uint32_t>(gray.cols),
                   static_cast<uint32_t>(gray.rows), static_cast<uint32_t>(gray.cols));
    const int threshold = PhotoThreshold(histogram);

    // Bright samples next to a dark one: across a row (a vertical boundary) or across a column (a
    // horizontal one).
    std::vector<Boundary> horizontal, vertical;
    auto bright = [&](int i, int j) { return gray.at(i, j) > threshold; };
    for (int i = 1; i + 1 < gray.rows; ++i) {
        for (int j = 1; j + 1 < gray.cols; ++j) {
            if (!bright(i, j)) continue;
            const Boundary b{static_cast<int16_t>(i), static_cast<int16_t>(j)};
            if (!bright(i - 1, j) || !bright(i + 1, j)) horizontal.push_back(b);
            if (!bright(i, j - 1) || !bright(i, j + 1)) vertical.push_back(b);
        }
    }
    if (horizontal.size() < kMinBoundaries && vertical.size() < kMinBoundaries) return coarseTurn;

    const int diagonal = static_cast<int>(std::ceil(std::hypot(gray.rows, gray.cols)));
    std::vector<uint32_t> counts;
    // Top and bottom edges and text lines lie at the normal angle turn + 90, the sides at turn.
    auto score = [&](double turn, int width, size_t stride) {
        return LineScore(horizontal, turn + 90.0, diagonal, width, stride, counts) +
               LineScore(vertical, turn, diagonal, width, stride, counts);
    };
    // The best of the angles `step` apart within `window` of `centre`, refined between its neighbours by a
    // parabola.
    auto search = [&](double centre, double window, double step, int width, size_t stride) {
        const int steps = static_cast<int>(std::lround(window / step));
        std::vector<double> scores(static_cast<size_t>(2 * steps + 1));
        size_t best = 0;
        for (size_t k = 0; k < scores.size(); ++k) {
            scores[k] = score(centre + (static_cast<int>(k) - steps) * step, width, stride);
            if (scores[k] > scores[best]) best = k;
        }
        double found = centre + (static_cast<int>(best) - steps) * step;
        if (best > 0 && best + 1 < scores.size()) {
            const double l = scores[best - 1], m = scores[best], r = scores[best + 1];
            const double curve = l - 2 * m + r;
            if (curve < 0) found += std::clamp(0.5 * (l - r) / curve, -0.5, 0.5) * step;
        }
        return found;
    };
    // First every other boundary on lines two samples apart at twice the step, then all of them on single
    // lines near what that found: the same answer as the fine vote over the whole window at a third of the
    // work.
    const double rough = search(coarseTurn, kFineWindow, 2 * kFineStep, 2, 2);
    const double turn = search(rough, 3 * kFineStep, kFineStep, 1, 1);
    return turn;
}

}  // namespace velloc
