// Threshold selection by four histogram criteria, with running sums so that each candidate costs O(1).
#include "image_ops_threshold_finder.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace velloc::ops {

namespace {

// Keeps the first candidate and replaces it only with a strictly larger value.
struct Best {
    double value = 0;
    int t = 0;
    bool found = false;
    void Offer(double v, int candidate) {
        if (!found || v > value) {
            value = v;
            t = candidate;
            found = true;
        }
    }
};

}  // namespace

int ThresholdOfHistogram(const double p[256], long method) {
    int gmin = -1, gmax = -1;
    for (int k = 0; k < 256; ++k)
        if (p[k] > 0) {
            if (gmin < 0) gmin = k;
            gmax = k;
        }
    if (gmin < 0) return -1;
    if (gmin == gmax) return gmin == 0 ? 0 : gmax - 1;

    // Totals over gmin..gmax: count, first and second moments, and the sum of p ln p.
    double n = 0, m = 0, q = 0, e = 0;
    for (int k = gmin; k <= gmax; ++k) {
        n += p[k];
        m += k * p[k];
        q += double(k) * k * p[k];
        if (p[k] > 0) e += p[k] * std::log(p[k]);
    }

    Best otsu, kittler, entropy, potential;
    double w1 = 0, m1 = 0, q1 = 0, e1 = 0;
    for (int t = gmin; t < gmax; ++t) {
        const double pt = p[t];
        w1 += pt;
        m1 += t * pt;
        q1 += double(t) * t * pt;
        if (pt > 0) e1 += pt * std::log(pt);
        const double w2 = n - w1, m2 = m - m1, q2 = q - q1, e2 = e - e1;

        // Potential difference depends on t itself: every candidate counts.
        const double vs = q - 2.0 * t * m + double(t) * t * n;
        const double vd = (q1 - 2.0 * t * m1 + double(t) * t * w1) - (q2 - 2.0 * t * m2 + double(t) * t * w2);
        potential.Offer(vs == 0 ? 0 : -std::fabs(vd / vs), t);

        // The other criteria depend only on how the bins split; an empty bin t splits them as t - 1 did,
        // and a repeated value never replaces the first, so those candidates are skipped.
        if (pt <= 0 && t != gmin) continue;
        const double s1 = q1 / w1 - (m1 / w1) * (m1 / w1);
        const double s2 = q2 / w2 - (m2 / w2) * (m2 / w2);
        otsu.Offer(-(s1 * w1 + s2 * w2), t);
        const double lw1 = std::log(w1), lw2 = std::log(w2);
        if (s1 > 0 && s2 > 0)
            kittler.Offer(w1 * (lw1 - 0.5 * std::log(s1)) + w2 * (lw2 - 0.5 * std::log(s2)), t);
        // -sum (p / w) ln(p / w) over a class is ln w - (sum p ln p) / w.
        entropy.Offer((lw1 - e1 / w1) + (lw2 - e2 / w2), t);
    }

    int threshold;
    switch (method) {
        case 1:
            threshold = otsu.t;
            break;
        case 2:
            threshold = kittler.found ? kittler.t : 0;
            break;
        case 3:
            threshold = entropy.t;
            break;
        case 4:
            threshold = potential.t;
            break;
        default: {
            int sum = 0, count = 0;
            for (const Best* b : {&otsu, &kittler, &entropy, &potential})
                if (b->found) sum += b->t, ++count;
            threshold = count ? sum / count : (gmin + gmax) / 2;
        }
    }
    if (threshold <= gmin || threshold >= gmax) threshold = (gmin + gmax) / 2;
    return threshold;
}

}  // namespace velloc::ops
