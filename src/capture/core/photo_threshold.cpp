// The histogram threshold shared by straightening and trimming.
#include "photo_threshold.h"

#include <cstddef>

#include "pixel_rows.h"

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
    // lo and hi are the darkest and brightest levels present; the downward scan for hi cannot run
    // off the array, because finding lo proved that one bin is nonzero.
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
    // Example: one pixel at level 10 and one at 13 give moment 23 and n 2, so the mean is 11, not
    // 11.5.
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
        // omega is the share of pixels at or below k; at the level where omega reaches 1 the
        // spread is 0, so the guard skips that level instead of dividing by zero.
        const double spread = omega * (1 - omega);
        if (spread > 1e-10) {
            const double diff = mean * omega - partialMean;
            const double score = diff * diff / spread;
            if (score > best) {
                best = score;
                threshold = k;
            }
        }
        // The search ends once more than 90 % of the pixels lie at or below k, so brighter levels
        // are never tried.
        if (cumulative * 100 > n * 90) break;
    }

    // The fallback lowers the fraction in steps of 0.01, starting at 1.00, where it never fires.
    // Each try takes the first level from the top whose bright count exceeds that share. When
    // every try still lands on 0 or hi, the last result is kept.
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
    AddRowsToHistogram(histogram.data(), rows, width, height, stride);
}

}  // namespace velloc
