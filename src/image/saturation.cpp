// Saturate's per-pixel change in whole numbers.
//
// HSL to RGB: with h = H * 360 / 255 and x the hue of a channel brought into 0...360, a channel is
// 255 * f(x), f piecewise linear between m1 and m2. In units of 1/255 degree (xs = 255 x = 360 H + 255 *
// offset) and of 1/65025 (M = 65025 m: M2 = L (255 + S) for L <= 127, else 255 (L + S) - L S, and
// M1 = 510 L - M2), 255 * f(x) = (M1 * w1 + M2 * w2) / (255 * 15300) with w1 + w2 = 15300, the weights
// depending on the hue alone. Truncating the exact quotient gives what truncating the floating-point
// value gives: the quotient is never closer than 1 / 3901500 to the next whole number unless it is one,
// and the floating-point form allows 1e-7 for that. The YUV conversions likewise work in thousandths.
#include "saturation.h"

#include <algorithm>
#include <cstring>

namespace velloc {
namespace {

constexpr uint32_t kDegree = 255;             // hue units per degree
constexpr uint32_t kSixty = 60 * kDegree;     // 15300
constexpr uint32_t kCircle = 360 * kDegree;   // 91800
constexpr uint32_t kHslScale = 255 * kSixty;  // 3901500

// floor(n / d) for 0 <= n, with n * d < 2^32: n times the reciprocal rounded up, the top 32 bits.
struct Reciprocals {
    uint64_t of[511];
    Reciprocals() {
        of[0] = 0;
        for (uint64_t d = 1; d < 511; ++d)
            of[d] = ((uint64_t{1} << 32) + d - 1) / d;
    }
};
const Reciprocals kReciprocals;

inline uint32_t Divide(uint32_t n, uint32_t d) {
    return static_cast<uint32_t>((n * kReciprocals.of[d]) >> 32);
}

inline uint8_t Clamp(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// floor(n / 1000) for any n.
inline int Thousandths(int n) {
    return n >= 0 ? n / 1000 : -((-n + 999) / 1000);
}

}  // namespace

Saturation::Saturation(long space, const uint8_t table[256]) : space_(space) {
    std::memcpy(table_, table, sizeof table_);
    // U and V of a difference d (B - Y or R - Y) through the table, less 128.
    for (int d = -255; d <= 255; ++d) {
        const int u = table_[Clamp(Thousandths(565 * d + 128000))] - 128;
        const int v = table_[Clamp(Thousandths(713 * d + 128000))] - 128;
        blue_[d + 255] = static_cast<int16_t>(Thousandths(1770 * u));
        red_[d + 255] = static_cast<int16_t>(Thousandths(1403 * v));
        greenU_[d + 255] = -344 * u;
        greenV_[d + 255] = -714 * v;
    }
    // Red, green and blue take the hue shifted by +120, 0 and -120 degrees.
    const int offsets[3] = {120 * kDegree, 0, -120 * static_cast<int>(kDegree)};
    for (int h = 0; h < 256; ++h) {
        for (int c = 0; c < 3; ++c) {
            int xs = 360 * h + offsets[c];
            if (xs > static_cast<int>(kCircle)) xs -= kCircle;
            if (xs < 0) xs += kCircle;
            const uint32_t x = static_cast<uint32_t>(xs);
            uint32_t w1, w2;
            if (x < kSixty) {
                w1 = kSixty - x, w2 = x;  // rising from m1 to m2
            } else if (x < 3 * kSixty) {
                w1 = 0, w2 = kSixty;  // m2
            } else if (x < 4 * kSixty) {
                w1 = x - 3 * kSixty, w2 = 4 * kSixty - x;  // falling from m2 to m1
            } else {
                w1 = kSixty, w2 = 0;  // m1
            }
            weight1_[h][c] = w1;
            weight2_[h][c] = w2;
        }
    }
}

void Saturation::ApplyRow(uint8_t* bgr, size_t count, const uint8_t* mask, Memory& memory) const {
    uint32_t* keys = memory.keys_.data();
    uint32_t* colours = memory.colours_.data();
    for (size_t x = 0; x < count; ++x) {
        if (mask && !mask[x]) continue;
        uint8_t* p = bgr + 3 * x;
        const uint32_t key = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        const uint32_t slot = (key * 2654435761u) >> 16;
        if (keys[slot] != key) {
            Apply(p);
            keys[slot] = key;
            colours[slot] = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
            continue;
        }
        const uint32_t c = colours[slot];
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
    }
}

void Saturation::ApplyHsl(uint8_t* p) const {
    const uint32_t b = p[0], g = p[1], r = p[2];
    const uint32_t mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    if (mx == mn) return;  // grey: no hue to strengthen
    const uint32_t sum = mx + mn;
    const uint32_t l = (sum * 255 + 255) / 510;
    const uint32_t d = mx - mn;
    const uint32_t t = l <= 127 ? sum : 510 - sum;
    const uint32_t s = std::min<uint32_t>(255, Divide(d * 255 + t / 2, t));
    // The hue from the two components that are not the largest.
    const uint32_t base = mx * 42 + d / 2;
    int hue;
    if (r == mx)
        hue = static_cast<int>(Divide(base - b * 42, d)) - static_cast<int>(Divide(base - g * 42, d));
    else if (g == mx)
        hue = 85 + static_cast<int>(Divide(base - r * 42, d)) - static_cast<int>(Divide(base - b * 42, d));
    else
        hue = 170 + static_cast<int>(Divide(base - g * 42, d)) - static_cast<int>(Divide(base - r * 42, d));
    const uint32_t h = static_cast<uint32_t>(hue) & 255;

    const uint32_t s2 = table_[s];
    const uint32_t m2 = l <= 127 ? l * (255 + s2) : 255 * (l + s2) - l * s2;
    const uint32_t m1 = 510 * l - m2;
    const uint32_t* w1 = weight1_[h];
    const uint32_t* w2 = weight2_[h];
    p[2] = static_cast<uint8_t>((m1 * w1[0] + m2 * w2[0]) / kHslScale);
    p[1] = static_cast<uint8_t>((m1 * w1[1] + m2 * w2[1]) / kHslScale);
    p[0] = static_cast<uint8_t>((m1 * w1[2] + m2 * w2[2]) / kHslScale);
}

void Saturation::ApplyYuv(uint8_t* p) const {
    const int b = p[0], g = p[1], r = p[2];
    const int y = (299 * r + 587 * g + 114 * b) / 1000;
    const int db = b - y + 255, dr = r - y + 255;
    // floor(n / 1000) of a green change n >= -200000, through a positive numerator.
    const int green = (greenU_[db] + greenV_[dr] + 200000) / 1000 - 200;
    p[2] = Clamp(y + red_[dr]);
    p[1] = Clamp(y + green);
    p[0] = Clamp(y + blue_[db]);
}

}  // namespace velloc
