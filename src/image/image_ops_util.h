#pragma once
// Helpers shared by the image operations (image_ops_*.cpp). Not part of the public image API.

#include <cstdint>
#include <unordered_map>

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

// Maps colours to the nearest palette index of an image, remembering each answer. The image's palette
// must not change while the matcher is used.
class PaletteMatcher {
  public:
    explicit PaletteMatcher(const RasterImage& img) : img_(img) {}
    uint8_t Index(uint8_t r, uint8_t g, uint8_t b) {
        const uint32_t key = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        const uint8_t index = img_.NearestIndex(Rgb{r, g, b});
        cache_.emplace(key, index);
        return index;
    }

  private:
    const RasterImage& img_;
    std::unordered_map<uint32_t, uint8_t> cache_;
};

// Makes dst a 24-bit copy of a palette image's colours (same size). False with dst's error set when
// it cannot be created.
bool ExpandTo24(const RasterImage& src, RasterImage& dst);

// Makes dst an image of rgb's size with the depth and palette of model, each pixel the palette entry
// nearest to rgb's colour. False with dst's error set when it cannot be created.
bool MapToPalette(const RasterImage& rgb, const RasterImage& model, RasterImage& dst);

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
