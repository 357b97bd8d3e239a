#pragma once
// Helpers shared by the image operations (image_ops_*.cpp). Not part of the public image API.

#include <cstdint>
#include <vector>

#include "raster_image.h"

namespace velloc::ops {

// Grey value of a colour: (B * 117 + G * 601 + R * 306) >> 10.
inline uint8_t GrayOf(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((b * 117u + g * 601u + r * 306u) >> 10);
}

inline uint8_t ClampByte(long v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// True for an 8-bit image whose palette is entry i = (i, i, i): its indices are its grey values.
inline bool IsGray8(const RasterImage& img) {
    return img.Bpp() == 8 && img.IsGrayScale();
}

// Maps colours to the nearest palette index of an image, remembering recent answers in a direct-mapped
// table (a miss asks the image again). The image's palette must not change while the matcher is used.
class PaletteMatcher {
  public:
    explicit PaletteMatcher(const RasterImage& img) : img_(img), keys_(kSlots, 0), indices_(kSlots, 0) {}
    uint8_t Index(uint8_t r, uint8_t g, uint8_t b) {
        const uint32_t key = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        const uint32_t slot = (key ^ (key >> 11) ^ (key >> 19)) & (kSlots - 1);
        if (keys_[slot] == key + 1) return indices_[slot];
        const uint8_t index = img_.NearestIndex(Rgb{r, g, b});
        keys_[slot] = key + 1;
        indices_[slot] = index;
        return index;
    }

  private:
    static constexpr uint32_t kSlots = 1u << 16;
    const RasterImage& img_;
    std::vector<uint32_t> keys_;  // colour + 1 of each slot, 0 when empty
    std::vector<uint8_t> indices_;
};

// Makes dst a 24-bit copy of a palette image's colours (same size). False with dst's error set when
// it cannot be created.
bool ExpandTo24(const RasterImage& src, RasterImage& dst);

// Makes dst an image of rgb's size with the depth and palette of model, each pixel the palette entry
// nearest to rgb's colour. False with dst's error set when it cannot be created.
bool MapToPalette(const RasterImage& rgb, const RasterImage& model, RasterImage& dst);

// Grey values of `width` 24-bit pixels (blue, green, red) into d.
void GrayRow(const uint8_t* s, uint8_t* d, uint32_t width);

// Rounded 2 x 2 means of two rows of 1- or 3-byte pixels into a row of dstWidth pixels (half as wide).
void HalveRows(const uint8_t* a, const uint8_t* b, uint8_t* d, int dstWidth, int channels);

// Zeroes the bytes past the last pixel of every row (for images made by CreateForOverwrite).
void ZeroRowPadding(RasterImage& img);

// Source and destination of a resampling kernel: raw rows, bottom-up, `channels` bytes per pixel.
struct Plane {
    uint8_t* bits;
    size_t stride;
    int width;
    int height;
};

}  // namespace velloc::ops
