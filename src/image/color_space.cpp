// Colour-space conversions: integer RGB to HSL, floating HSL to RGB, and the YUV pair.
#include "color_space.h"

#include <algorithm>
#include <cmath>

namespace velloc {
namespace {

// Truncates a component computed in floating point and clamps it to 0-255. The tiny allowance keeps
// values that are whole numbers in exact arithmetic (255 * (128 / 255.0)) from dropping by one.
uint8_t TruncByte(double v) {
    const double t = std::floor(v + 1e-7);
    return static_cast<uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

}  // namespace

Hsl RgbToHsl(Rgb c) {
    const int r = c.r, g = c.g, b = c.b;
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hsl out;
    const int l = ((mx + mn) * 255 + 255) / 510;
    out.l = static_cast<uint8_t>(l);
    if (mx == mn) {
        out.s = 0;
        out.h = 170;
        return out;
    }
    const int d = mx - mn;
    const int t = l <= 127 ? mx + mn : 510 - mx - mn;
    out.s = static_cast<uint8_t>(std::min(255, (d * 255 + t / 2) / t));
    const int rd = (mx * 42 + d / 2 - r * 42) / d;
    const int gd = (mx * 42 + d / 2 - g * 42) / d;
    const int bd = (mx * 42 + d / 2 - b * 42) / d;
    int h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = 85 + rd - bd;
    else
        h = 170 + gd - rd;
    out.h = static_cast<uint8_t>(((h % 256) + 256) % 256);
    return out;
}

namespace {

double HueValue(double m1, double m2, double x) {
    if (x > 360) x -= 360;
    if (x < 0) x += 360;
    if (x < 60) return m1 + (m2 - m1) * x / 60;
    if (x < 180) return m2;
    if (x < 240) return m1 + (m2 - m1) * (240 - x) / 60;
    return m1;
}

}  // namespace

Rgb HslToRgb(Hsl c) {
    const double h = c.h * 360.0 / 255.0, s = c.s / 255.0, l = c.l / 255.0;
    if (c.s == 0) {
        const uint8_t v = TruncByte(l * 255);
        return Rgb{v, v, v};
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return Rgb{TruncByte(255 * HueValue(m1, m2, h + 120)), TruncByte(255 * HueValue(m1, m2, h)),
               TruncByte(255 * HueValue(m1, m2, h - 120))};
}

Yuv RgbToYuv(Rgb c) {
    const uint8_t y = TruncByte(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
    return Yuv{y, TruncByte((c.b - y) * 0.565 + 128), TruncByte((c.r - y) * 0.713 + 128)};
}

Rgb YuvToRgb(Yuv c) {
    const double y = c.y, u = c.u - 128.0, v = c.v - 128.0;
    return Rgb{TruncByte(y + 1.403 * v), TruncByte(y - 0.344 * u - 0.714 * v), TruncByte(y + 1.770 * u)};
}

}  // namespace velloc
