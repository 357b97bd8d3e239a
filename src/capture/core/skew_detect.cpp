// Skew detection on a sampled grey plane: threshold, speck removal, edge map and Hough transform.
#include "skew_detect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "photo_threshold.h"

namespace velloc {
namespace {

// Coordinates are held in 16 bits, so a plane must have fewer than 65536 rows and columns.
struct QueuedSample {
    uint16_t i;
    uint16_t j;
};

// Fills the 8-connected region of `from` samples around (i0, j0) with `mark`; the region's samples are
// left in queue[0...size) and the size is returned.
size_t FillRegion(BytePlane& plane, int i0, int j0, uint8_t from, uint8_t mark,
                  std::vector<QueuedSample>& queue) {
    queue.clear();
    // Each sample is marked before it is queued, so no sample enters the queue twice and the queue
    // never outgrows the plane.
    plane.at(i0, j0) = mark;
    queue.push_back({static_cast<uint16_t>(i0), static_cast<uint16_t>(j0)});
    for (size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head].i;
        const int j = queue[head].j;
        for (int di = -1; di <= 1; ++di) {
            const int ni = i + di;
            if (ni < 0 || ni >= plane.rows) continue;
            for (int dj = -1; dj <= 1; ++dj) {
                const int nj = j + dj;
                if (nj < 0 || nj >= plane.cols || plane.at(ni, nj) != from) continue;
                plane.at(ni, nj) = mark;
                queue.push_back({static_cast<uint16_t>(ni), static_cast<uint16_t>(nj)});
            }
        }
    }
    return queue.size();
}

// Every region of `from` samples becomes `big`, or `small` when it has at most kMaxSpeck samples.
void RelabelRegions(BytePlane& plane, uint8_t from, uint8_t small, uint8_t big,
                    std::vector<QueuedSample>& queue) {
    for (int i = 0; i < plane.rows; ++i) {
        for (int j = 0; j < plane.cols; ++j) {
            if (plane.at(i, j) != from) continue;
            // Marking the region big first keeps the scan from entering it again; a region of
            // kMaxSpeck samples or fewer is then repainted small.
            if (FillRegion(plane, i, j, from, big, queue) > static_cast<size_t>(kMaxSpeck)) continue;
            for (const QueuedSample& s : queue)
                plane.at(s.i, s.j) = small;
        }
    }
}

}  // namespace

SampleGrid SampleGridOf(uint32_t width, uint32_t height, uint32_t perSide) {
    SampleGrid grid;
    // The step is the longer side divided by perSide, at least 1: a 640 x 480 photograph gives
    // step 6 and a grid of 80 rows by 106 columns.
    grid.step = std::max({height / perSide, width / perSide, 1u});
    grid.rows = height / grid.step;
    grid.cols = width / grid.step;
    return grid;
}

SampleGrid SampleGridFor(uint32_t width, uint32_t height) {
    return SampleGridOf(width, height, 100);
}

void RemoveSpecks(BytePlane& plane) {
    std::vector<QueuedSample> queue;
    queue.reserve(plane.data.size());
    // Order matters: dark specks turned white join the bright regions they sit in before those are
    // measured, and bright specks turned black in this pass are not examined again.
    RelabelRegions(plane, kSampleBlack, kSampleWhite, kSampleBigBlack, queue);
    RelabelRegions(plane, kSampleWhite, kSampleBlack, kSampleBigWhite, queue);
}

BytePlane EdgeMap(const BytePlane& plane) {
    BytePlane edges(plane.rows, plane.cols, 0);
    // Only inner samples are tested, so all eight neighbours exist. With the limit of 20, BigWhite
    // 254 beside White 255 is no edge, while a dark neighbour (0 or 1) is.
    for (int i = 1; i + 1 < plane.rows; ++i) {
        for (int j = 1; j + 1 < plane.cols; ++j) {
            const int v = plane.at(i, j);
            if (v != kSampleWhite && v != kSampleBigWhite) continue;
            bool differs = false;
            for (int di = -1; di <= 1 && !differs; ++di)
                for (int dj = -1; dj <= 1 && !differs; ++dj)
                    differs = std::abs(plane.at(i + di, j + dj) - v) > 20;
            if (differs) edges.at(i, j) = 255;
        }
    }
    return edges;
}

int HoughSkew(const BytePlane& edges) {
    const int n = static_cast<int>(std::sqrt(static_cast<double>(edges.rows) * edges.rows +
                                             static_cast<double>(edges.cols) * edges.cols));
    // Each half holds 180 angles by n distances, n being the truncated diagonal: a 106 x 80 plane
    // gives n = 132 and 23760 cells a half.
    const size_t half = static_cast<size_t>(180) * static_cast<size_t>(std::max(n, 1));
    // The trailing () zero-fills the counts; when allocation fails the skew is 0, which
    // LevelingAngle treats as no turn.
    std::unique_ptr<uint32_t[]> acc(new (std::nothrow) uint32_t[2 * half]());
    if (!acc) return 0;
    uint32_t* positive = acc.get();
    uint32_t* negative = acc.get() + half;

    double cosTable[180];
    double sinTable[180];
    for (int t = 0; t < 180; ++t) {
        const double radians = t * std::numbers::pi / 180.0;
        cosTable[t] = std::cos(radians);
        sinTable[t] = std::sin(radians);
    }
    for (int i = 0; i < edges.rows; ++i) {
        for (int j = 0; j < edges.cols; ++j) {
            if (edges.at(i, j) == 0) continue;
            for (int t = 0; t < 180; ++t) {
                // rho = i sin t + j cos t, truncated towards zero; rows play the part of y, so
                // samples along one row all vote at t = 90.
                const int rho = static_cast<int>(i * sinTable[t] + j * cosTable[t]);
                // |rho| < n for every sample inside the plane; the clamp only guards the arithmetic.
                if (rho >= 0)
                    ++positive[t * static_cast<size_t>(n) + std::min(rho, n - 1)];
                else
                    ++negative[t * static_cast<size_t>(n) + std::min(-rho, n - 1)];
            }
        }
    }

    int positiveAngle = 0;
    int negativeAngle = 0;
    uint32_t positiveMax = 0;
    uint32_t negativeMax = 0;
    // With angles scanned in order and a strict >, the first cell to reach the maximum wins, so
    // ties go to the smaller angle.
    for (int t = 0; t < 180; ++t) {
        for (int r = 0; r < n; ++r) {
            const size_t at = t * static_cast<size_t>(n) + r;
            if (positive[at] > positiveMax) {
                positiveMax = positive[at];
                positiveAngle = t;
            }
            if (negative[at] > negativeMax) {
                negativeMax = negative[at];
                negativeAngle = t;
            }
        }
    }
    // A tie between the halves goes to the negative side; an empty map leaves both maxima at 0 and
    // gives 0 - 90.
    return positiveMax > negativeMax ? positiveAngle - 90 : negativeAngle - 90;
}

int LevelingAngle(int skew) {
    // 0 and -90 both mean the photograph is already level; anything outside -89...89 is likewise
    // no turn.
    if (skew == 0 || skew <= -90 || skew >= 90) return 0;
    // Past 45 the nearer quarter turn is taken: skew 60 gives -30, and -60 gives 30.
    if (skew > 45) return skew - 90;
    if (skew < -45) return skew + 90;
    return skew;
}

int MeasureSkew(const BytePlane& gray) {
    GrayHistogram histogram{};
    AddToHistogram(histogram, gray.data.data(), static_cast<uint32_t>(gray.cols),
                   static_cast<uint32_t>(gray.rows), static_cast<uint32_t>(gray.cols));
    const int threshold = PhotoThreshold(histogram);
    BytePlane binary(gray.rows, gray.cols);
    for (size_t k = 0; k < gray.data.size(); ++k)
        binary.data[k] = gray.data[k] > threshold ? kSampleWhite : kSampleBlack;
    RemoveSpecks(binary);
    return HoughSkew(EdgeMap(binary));
}

}  // namespace velloc
