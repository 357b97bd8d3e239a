#pragma once

#include <string>

#include "engine_api.h"

namespace velloc {

class RasterImage;

// A rectangle in top-down pixel coordinates; right and bottom are exclusive.
struct PixelRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The rectangle clamped to an image of width x height: left and top to at least 0, right to at most the
// width, bottom to at most the height. The result may be empty.
PixelRect ClampToImage(const PixelRect& rect, long width, long height);

// Makes the engine image of a rectangle of a 1- or 8-bit image: row 0 is the picture's top row, one byte
// a pixel. 8-bit pixels of a grey image are copied as they are; 1-bit pixels become 0 where the palette
// entry of the bit is the darker one (a set bit when there is no palette) and 255 elsewhere; pixels of
// other palettes become the grey of their colour. The bounds are set to the whole engine image.
// Returns null with a code and message when the rectangle is empty after clamping or the depth is not 1
// or 8; null with code 0 when the engine cannot allocate the image (the engine keeps the reason). The caller
// frees the image with api.freeImage.
KV_Image* PrepareEngineImage(const EngineApi& api, const RasterImage& image, const PixelRect& rect,
                             std::string& error, int& code);

}  // namespace velloc
