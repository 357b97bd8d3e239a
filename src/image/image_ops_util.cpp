// Helpers shared by the image operations.
#include "image_ops_util.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace velloc {

void RasterImage::TakePixels(RasterImage& other) noexcept {
    header_ = other.header_;
    stride_ = other.stride_;
    block_ = std::move(other.block_);
    bits_ = other.bits_;
    other.bits_ = nullptr;
    other.header_ = BitmapInfoHeader{};
    other.stride_ = 0;
    // The header in the block carries this image's resolution.
    SetXDpi(xDpi_);
    SetYDpi(yDpi_);
}

uint8_t* RasterImage::CreateForOverwrite(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) {
    ResetRecord();
    if (width == 0 || height == 0) {
        SetLastError("RasterImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    bpp = NormalisedBpp(bpp);
    if (!ImageSizeAllowed(width, height, bpp) || width > INT32_MAX || height > INT32_MAX) {
        SetLastError("Image Memory exceeded");
        return nullptr;
    }
    const uint32_t colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    const uint32_t stride = StrideFor(width, bpp);
    const size_t imageSize = static_cast<size_t>(stride) * height;
    const size_t head = sizeof(BitmapInfoHeader) + colours * sizeof(PaletteEntry);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[head + imageSize]);
    if (!block) {
        SetLastError("RasterImage::Create can't allocate memory");
        return nullptr;
    }
    std::memset(block.get(), 0, head);
    header_ = BitmapInfoHeader{};
    header_.width = static_cast<int32_t>(width);
    header_.height = static_cast<int32_t>(height);
    header_.bitCount = static_cast<uint16_t>(bpp);
    header_.sizeImage = static_cast<uint32_t>(imageSize);
    header_.clrUsed = colours;
    stride_ = stride;
    block_ = std::move(block);
    bits_ = block_.get() + head;
    format_ = format;
    selectionBox_ = EmptyBox();
    SetXDpi(xDpi_);  // fills the pixels per metre and copies the header into the block
    SetYDpi(yDpi_);
    return block_.get();
}

namespace ops {

void ZeroRowPadding(RasterImage& img) {
    const size_t used = (static_cast<size_t>(img.Width()) * img.Bpp() + 7) / 8;
    if (used == img.Stride()) return;
    for (uint32_t y = 0; y < img.Height(); ++y)
        std::memset(img.Row(y) + used, 0, img.Stride() - used);
}

bool ExpandTo24(const RasterImage& src, RasterImage& dst) {
    const uint32_t w = src.Width(), h = src.Height();
    if (!dst.Create(w, h, 24, src.Format())) return false;
    const PaletteEntry* pal = src.Palette();
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = dst.Row(y);
        for (uint32_t x = 0; x < w; ++x, d += 3) {
            const PaletteEntry& e = pal[src.PixelIndex(x, y)];
            d[0] = e.blue;
            d[1] = e.green;
            d[2] = e.red;
        }
    }
    return true;
}

bool MapToPalette(const RasterImage& rgb, const RasterImage& model, RasterImage& dst) {
    const uint32_t w = rgb.Width(), h = rgb.Height();
    if (!dst.Create(w, h, model.Bpp(), model.Format())) return false;
    const PaletteEntry* from = model.Palette();
    PaletteEntry* to = dst.Palette();
    for (uint32_t i = 0; i < model.NumColors(); ++i)
        to[i] = from[i];
    PaletteMatcher matcher(dst);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* s = rgb.Row(y);
        for (uint32_t x = 0; x < w; ++x, s += 3)
            dst.SetPixelIndex(x, y, matcher.Index(s[2], s[1], s[0]));
    }
    return true;
}

}  // namespace ops
}  // namespace velloc
