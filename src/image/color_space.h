#pragma once
// Colour-space conversions used by Saturate. Every component is 0-255; results are truncated and clamped.

#include <cstdint>

#include "raster_image.h"

namespace velloc {

struct Hsl {
    uint8_t h = 0;  // hue, 0-255 for a full circle (0 red, 85 green, 170 blue)
    uint8_t s = 0;
    uint8_t l = 0;
    friend bool operator==(const Hsl&, const Hsl&) = default;
};

struct Yuv {
    uint8_t y = 0;
    uint8_t u = 0;  // blue difference, 128 for grey
    uint8_t v = 0;  // red difference, 128 for grey
    friend bool operator==(const Yuv&, const Yuv&) = default;
};

// Integer conversion; a grey colour has saturation 0 and hue 170.
Hsl RgbToHsl(Rgb c);
Rgb HslToRgb(Hsl c);
// Y = 0.299 R + 0.587 G + 0.114 B; U = (B - Y) * 0.565 + 128; V = (R - Y) * 0.713 + 128 (with Y truncated).
Yuv RgbToYuv(Rgb c);
// R = Y + 1.403 (V - 128); G = Y - 0.344 (U - 128) - 0.714 (V - 128); B = Y + 1.770 (U - 128).
Rgb YuvToRgb(Yuv c);

}  // namespace velloc
