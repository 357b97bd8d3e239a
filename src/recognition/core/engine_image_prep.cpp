/*
 * Turns a 1- or 8-bit raster image into the engine's grey image of one byte a pixel. GreyTable
 * maps every possible pixel value to a grey level once. PrepareEngineImage clamps the rectangle,
 * allocates the engine image and copies the rows through that table, undoing the stored bottom-up
 * order.
 */
#include "engine_image_prep.h"

#include <algorithm>

#include "raster_image.h"

namespace velloc {
namespace {

uint8_t Luminance(const PaletteEntry& e) {
    // The weights 299, 587 and 114 sum to 1000, and the +500 rounds: pure red (255, 0, 0) gives
    // 76745 / 1000 = 76.
    return static_cast<uint8_t>((e.red * 299 + e.green * 587 + e.blue * 114 + 500) / 1000);
}

// Grey value of every palette index of the image.
void GreyTable(const RasterImage& image, uint8_t table[256]) {
    const PaletteEntry* palette = image.Palette();
    // Capped at 256 so that the palette loop stays inside the table.
    const uint32_t colours = palette ? std::min<uint32_t>(image.NumColors(), 256) : 0;
    if (image.Bpp() == 1) {
        // Without a usable palette, a set bit is ink.
        bool setIsInk = true;
        // Ink maps to 0: a white entry 0 and a black entry 1 make a set bit ink, so table[1]
        // becomes 0.
        if (colours == 2) setIsInk = Luminance(palette[1]) < Luminance(palette[0]);
        table[0] = setIsInk ? 255 : 0;
        table[1] = setIsInk ? 0 : 255;
        return;
    }
    // Starting from the identity keeps grey images, and indices past the palette, at their own
    // value.
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    if (image.IsGrayScale()) return;
    for (uint32_t i = 0; i < colours; ++i)
        table[i] = Luminance(palette[i]);
}

}  // namespace

PixelRect ClampToImage(const PixelRect& rect, long width, long height) {
    return PixelRect{std::max(rect.left, 0L), std::max(rect.top, 0L), std::min(rect.right, width),
                     std::min(rect.bottom, height)};
}

KV_Image* PrepareEngineImage(const EngineApi& api, const RasterImage& image, const PixelRect& rectIn,
                             std::string& error, int& code) {
    if (!image.IsValid() || (image.Bpp() != 1 && image.Bpp() != 8)) {
        code = KV_ERR_IMAGE;
        error = image.IsValid() ? "only images of 1 or 8 bits per pixel can be recognised, not " +
                                      std::to_string(image.Bpp())
                                : "there is no image to recognise";
        return nullptr;
    }
    const long width = static_cast<long>(image.Width()), height = static_cast<long>(image.Height());
    const PixelRect rect = ClampToImage(rectIn, width, height);
    // For example, (-10, -10) - (0, 0) clamps to (0, 0) - (0, 0), which is empty.
    if (rect.IsEmpty()) {
        code = KV_ERR_IMAGE_SIZE;
        error = "the rectangle (" + std::to_string(rectIn.left) + ", " + std::to_string(rectIn.top) +
                ") - (" + std::to_string(rectIn.right) + ", " + std::to_string(rectIn.bottom) +
                ") holds no pixel of the " + std::to_string(width) + " x " + std::to_string(height) +
                " image";
        return nullptr;
    }
    const int w = static_cast<int>(rect.right - rect.left), h = static_cast<int>(rect.bottom - rect.top);
    KV_Image* engineImage = nullptr;
    // On failure, any half-made image is freed. Code 0 makes the caller ask the engine for its
    // reason.
    if (!api.allocImage(0, &engineImage, w, h, 255) || !engineImage || !engineImage->rows) {
        if (engineImage) api.freeImage(0, &engineImage);
        code = 0;  // the engine keeps the reason
        error.clear();
        return nullptr;
    }
    uint8_t grey[256];
    GreyTable(image, grey);
    for (int y = 0; y < h; ++y) {
        // Stored rows run bottom-up: the picture's row t is stored row height-1-t.
        const uint8_t* src = image.Row(static_cast<uint32_t>(height - 1 - (rect.top + y)));
        uint8_t* dst = engineImage->rows[y];
        if (image.Bpp() == 8) {
            for (int x = 0; x < w; ++x)
                dst[x] = grey[src[rect.left + x]];
        } else {
            for (int x = 0; x < w; ++x) {
                const long sx = rect.left + x;
                // Bits run from the high bit: x = 10 is byte 1, shifted right by 5.
                dst[x] = grey[(src[sx >> 3] >> (7 - (sx & 7))) & 1];
            }
        }
    }
    engineImage->left = 0;
    engineImage->top = 0;
    // The engine's bounds are inclusive, hence w - 1 and h - 1.
    engineImage->right = static_cast<int16_t>(w - 1);
    engineImage->bottom = static_cast<int16_t>(h - 1);
    return engineImage;
}

}  // namespace velloc
