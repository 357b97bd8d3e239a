// The histogram threshold shared by straightening and trimming.
#include "photo_threshold.h"

#include <cstddef>

namespace velloc {
namespace {

// Walks from the brightest level downwards and returns the first level at which the running count
// exceeds total * fraction, or `fallback` when it never does.
int LevelAboveFraction(const GrayHistogram& histogram, int hi, double total, double fraction, int fallback) {
    double running = 0;
    for (int k = hi; k >= 0; --k) {
        running += histogram[k];
        if (running > total * fraction) return k;
    }
    return fallback;
}

}  // namespace

int PhotoThreshold(const GrayHistogram& histogram) {
    int lo = 0;
    while (lo < 256 && histogram[lo] == 0)
        ++lo;
    if (lo == 256) return 0;
    int hi = 255;
    while (histogram[hi] == 0)
        --hi;
    if (lo == hi) return lo;

    uint64_t n = 0;
    uint64_t moment = 0;
    for (int k = lo; k <= hi; ++k) {
        n += histogram[k];
        moment += static_cast<uint64_t>(k) * histogram[k];
    }
    const double mean = n < 1 ? 0.0 : static_cast<double>(moment / n);  // integer mean by design
    const double count = static_cast<double>(n);

    int threshold = 0;
    double best = 0;
    uint64_t cumulative = 0;
    double partialMean = 0;
    for (int k = lo; k <= hi; ++k) {
        cumulative += histogram[k];
        const double omega = static_cast<double>(cumulative) / count;
        partialMean += histogram[k] / count * k;
        const double spread = omega * (1 - omega);
        if (spread > 1e-10) {
            const double diff = mean * omega - partialMean;
            const double score = diff * diff / spread;
            if (score > best) {
                best = score;
                threshold = k;
            }
        }
        if (cumulative * 100 > n * 90) break;
    }

    if (threshold == 0 || threshold == hi) {
        double total = 0;
        for (uint32_t c : histogram)
            total += c;
        double fraction = 1.01;
        do {
            fraction -= 0.01;
            threshold = LevelAboveFraction(histogram, hi, total, fraction, threshold);
        } while ((threshold == 0 || threshold == hi) && fraction > 0);
    }
    return threshold;
}

void AddToHistogram(GrayHistogram& histogram, const uint8_t* rows, uint32_t width, uint32_t height,
                    uint32_t stride) {
    // Four partial histograms let consecutive equal values (the common case in photographs) update
    // different counters instead of waiting on one.
    std::array<GrayHistogram, 4> parts{};
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* p = rows + static_cast<std::size_t>(y) * stride;
        uint32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            ++parts[0][p[x]];
            ++parts[1][p[x + 1]];
            ++parts[2][p[x + 2]];
            ++parts[3][p[x + 3]];
        }
        for (; x < width; ++x)
            ++parts[0][p[x]];
    }
    for (int k = 0; k < 256; ++k)
        histogram[k] += parts[0][k] + parts[1][k] + parts[2][k] + parts[3][k];
}

}  // namespace velloc
