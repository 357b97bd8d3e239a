#pragma once
// The colour change of Saturate for one pixel, in whole-number arithmetic only: the same results as the
// conversions of color_space.h with the saturation (HSL) or the colour differences (YUV) passed through
// the operation's table, at a fraction of the cost.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velloc {

class Saturation {
  public:
    // space 1: HSL, the saturation through `table`; space 2: YUV, U and V through `table`.
    Saturation(long space, const uint8_t table[256]);

    // Changes one pixel stored blue, green, red. Grey pixels (saturation 0 in HSL) stay as they are.
    void Apply(uint8_t* bgr) const { space_ == 1 ? ApplyHsl(bgr) : ApplyYuv(bgr); }
    // The new colours of recently seen colours: photographs repeat few colours many times, and looking
    // one up costs a fraction of working it out. One per thread.
    class Memory {
      public:
        Memory() : keys_(kSlots, kEmpty), colours_(kSlots) {}

      private:
        friend class Saturation;
        static constexpr size_t kSlots = size_t{1} << 16;
        static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // no colour: keys have 24 bits
        std::vector<uint32_t> keys_;
        std::vector<uint32_t> colours_;
    };

    // Changes `count` pixels stored blue, green, red; with a mask, only those whose mask byte is not 0.
    void ApplyRow(uint8_t* bgr, size_t count, const uint8_t* mask, Memory& memory) const;

  private:
    void ApplyHsl(uint8_t* bgr) const;
    void ApplyYuv(uint8_t* bgr) const;

    long space_;
    uint8_t table_[256];
    // HSL to RGB: each channel of hue H is (M1 * weight1 + M2 * weight2) / kHslScale, where M1 and M2 are
    // 65025 times m1 and m2; the weights of red, green and blue at every hue.
    uint32_t weight1_[256][3];
    uint32_t weight2_[256][3];
    // YUV: with db = B - Y and dr = R - Y (offset by 255), the new red is Y + red_[dr], the new blue
    // Y + blue_[db], and the new green Y + floor((greenU_[db] + greenV_[dr]) / 1000).
    int16_t red_[511];
    int16_t blue_[511];
    int32_t greenU_[511];
    int32_t greenV_[511];
};

}  // namespace velloc
