#pragma once
// The colour change of Saturate for one pixel, in whole-number arithmetic only: the same results as the
// conversions of color_space.h with the saturation (HSL) or the colour differences (YUV) passed through
// the operation's table, at a fraction of the cost.

#include <cstddef>
#include <cstdint>

namespace velloc {

class Saturation {
  public:
    // space 1: HSL, the saturation through `table`; space 2: YUV, U and V through `table`.
    Saturation(long space, const uint8_t table[256]);

    // Changes one pixel stored blue, green, red. Grey pixels (saturation 0 in HSL) stay as they are.
    void Apply(uint8_t* bgr) const { space_ == 1 ? ApplyHsl(bgr) : ApplyYuv(bgr); }
    // Changes `count` pixels stored blue, green, red; with a mask, only those whose mask byte is not 0.
    void ApplyRow(uint8_t* bgr, size_t count, const uint8_t* mask) const;

  private:
    void ApplyHsl(uint8_t* bgr) const;
    void ApplyYuv(uint8_t* bgr) const;

    long space_;
    uint8_t table_[256];
    // HSL to RGB: each channel of hue H is (M1 * weight1 + M2 * weight2) / kHslScale, where M1 and M2 are
    // 65025 times m1 and m2; the weights of red, green and blue at every hue.
    uint32_t weight1_[256][3];
    uint32_t weight2_[256][3];
};

}  // namespace velloc
