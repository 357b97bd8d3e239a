#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "image_format.h"

namespace velloc {

class TextRasterizer;
struct TextStampSettings;

// The 40-byte bitmap information header at the start of the pixel block.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// One palette entry as stored in the pixel block.
struct PaletteEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// A 24-bit colour.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A box in pixel coordinates with y counted from the bottom row (top >= bottom).
struct ImageBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The program's one in-memory raster image: a device-independent bitmap (header, palette, bottom-up rows
// padded to 32-bit words; 1, 4, 8 or 24 bits per pixel) with its resolution, a last-error text and a few
// editing aids (selection mask, alpha channel, progress and escape flag).
//
// Threads: an image is used by one thread at a time, except SetEscape/Progress, which another thread may
// call while a long operation runs. Operations change the image in place; a failing operation leaves it
// as it was and puts its reason in LastError().
class RasterImage {
  public:
    static constexpr const char* kVersion = "RasterImage 1.0";
    static constexpr int kErrorTextSize = 256;

    explicit RasterImage(uint32_t format = kFormatUnknown);
    RasterImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format);
    RasterImage(const std::string& path, uint32_t format);  // loads the file (see Load)
    RasterImage(const RasterImage& other);                  // pixels, selection and alpha
    RasterImage& operator=(const RasterImage& other);       // self-assignment does nothing
    RasterImage(RasterImage&& other) noexcept;
    RasterImage& operator=(RasterImage&& other) noexcept;
    virtual ~RasterImage();

    // ---- record ----
    // Frees everything, then makes a zeroed image. Bits per pixel are normalised to 1, 4, 8 or 24.
    // Returns the pixel block, or null with the last error set.
    uint8_t* Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format);
    // Create for an operation that writes every byte of every row (padding too): the pixel rows are left
    // uninitialised, the palette is zeroed. Same checks and messages as Create.
    uint8_t* CreateForOverwrite(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format);
    // Copies the header and record fields of src and, as asked, its pixels (else only the palette), its
    // selection and its alpha channel.
    void Copy(const RasterImage& src, bool pixels = true, bool selection = true, bool alpha = true);
    // Frees pixels, selection and alpha; the image becomes invalid.
    void Destroy();

    bool IsValid() const { return block_ != nullptr; }
    uint32_t Width() const { return static_cast<uint32_t>(header_.width); }
    uint32_t Height() const { return static_cast<uint32_t>(header_.height); }
    uint32_t Bpp() const { return header_.bitCount; }
    uint32_t Stride() const { return stride_; }  // bytes per row
    uint32_t NumColors() const { return header_.clrUsed; }
    uint32_t Format() const { return format_; }
    void SetFormat(uint32_t format) { format_ = format; }
    const BitmapInfoHeader& Header() const { return header_; }
    // Header + palette + image size: the size of the pixel block.
    size_t TotalSize() const;

    // Resolution in dots per inch; 0 or less stands for 96. Setting it also sets pixels per metre.
    int32_t XDpi() const { return xDpi_; }
    int32_t YDpi() const { return yDpi_; }
    void SetXDpi(int32_t dpi);
    void SetYDpi(int32_t dpi);

    // Row y of the pixels, y counted from the bottom row; null at or beyond the height.
    uint8_t* Row(uint32_t y);
    const uint8_t* Row(uint32_t y) const;
    uint8_t* Bits() { return bits_; }
    const uint8_t* Bits() const { return bits_; }
    bool IsInside(int64_t x, int64_t y) const;

    // Palette (NumColors() entries; none for 24 bits).
    PaletteEntry* Palette();
    const PaletteEntry* Palette() const;
    void SetPaletteColor(uint32_t index, Rgb colour);
    Rgb PaletteColor(uint32_t index) const;
    void SetGrayPalette();     // entry i = (i, i, i) scaled to the depth (2 entries: black, white)
    bool IsGrayScale() const;  // a palette image whose entry i is (i, i, i) for every entry (8 and 4 bits)

    // Pixel access in bottom-up coordinates; out-of-range reads give 0 / black, writes do nothing.
    uint8_t PixelIndex(int64_t x, int64_t y) const;
    void SetPixelIndex(int64_t x, int64_t y, uint8_t index);
    Rgb PixelColor(int64_t x, int64_t y) const;
    // Sets the colour of a pixel: 24-bit images store it, palette images the nearest palette entry.
    void SetPixelColor(int64_t x, int64_t y, Rgb colour);
    // The palette index nearest to a colour (squared distance; first wins).
    uint8_t NearestIndex(Rgb colour) const;

    int BackgroundIndex() const { return backgroundIndex_; }
    void SetBackgroundIndex(int index) { backgroundIndex_ = index; }
    Rgb BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Rgb colour) { backgroundColor_ = colour; }
    float JpegQuality() const { return jpegQuality_; }
    void SetJpegQuality(float quality) { jpegQuality_ = quality; }
    uint8_t MaxAlpha() const { return maxAlpha_; }
    bool DrawingEnabled() const { return drawingEnabled_; }
    void SetDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }

    const char* LastError() const { return lastError_; }
    void SetLastError(const char* text);
    int Progress() const { return progress_.load(std::memory_order_relaxed); }
    void SetProgress(int percent) { progress_.store(percent, std::memory_order_relaxed); }
    bool Escape() const { return escape_.load(std::memory_order_relaxed); }
    void SetEscape(bool escape) { escape_.store(escape, std::memory_order_relaxed); }

    // ---- selection (mask of one byte per pixel, bottom-up) ----
    // Fills the mask with level (creating it): nonzero makes the box the whole image, zero the empty box.
    bool SelectionClear(uint8_t level = 0);
    bool SelectionDelete();
    bool SelectionIsInside(int64_t x, int64_t y) const;  // true when there is no mask
    bool HasSelection() const { return selection_ != nullptr; }
    ImageBox SelectionBox() const { return selectionBox_; }
    uint8_t* SelectionMask() { return selection_.get(); }
    const uint8_t* SelectionMask() const { return selection_.get(); }
    void SetSelectionBox(const ImageBox& box) { selectionBox_ = box; }
    ImageBox WholeBox() const;
    ImageBox EmptyBox() const;

    // ---- alpha (one byte per pixel, bottom-up) ----
    bool HasAlpha() const { return alpha_ != nullptr; }
    bool AlphaCreate();  // all opaque
    void AlphaDelete() { alpha_.reset(); }
    uint8_t* Alpha() { return alpha_.get(); }
    const uint8_t* Alpha() const { return alpha_.get(); }

    // ---- files (raster_image_io.cpp and the codecs) ----
    // Load: decode with the given code when it is supported; when that fails because the content is of
    // another format (or for code 0), decode by the content's signature (BMP, JPEG, PNG, TIFF). A file of
    // the asked format is decoded once; a failed detection after a nonzero code puts the first error back.
    // Anything but a regular file (a folder, a pipe, a device) is refused before it is opened.
    bool Load(const std::string& path, uint32_t format);
    bool Save(const std::string& path, uint32_t format);
    bool Decode(std::FILE* file, uint32_t format);
    bool Encode(std::FILE* file, uint32_t format);

    // ---- operations (image_ops_*.cpp) ----
    // The first flag mirrors the selection mask as well, the second the alpha channel.
    bool FlipLeftRight(bool selectionToo = false, bool alphaToo = true);
    bool FlipTopBottom(bool selectionToo = false, bool alphaToo = true);
    bool Rotate90Left();
    bool Rotate90Right();
    bool Rotate180();
    // A positive angle turns the picture clockwise. Bilinear interpolation, outside filled with the
    // background colour; right angles done exactly unless keepSize; keepSize keeps width and height.
    bool RotateByAngle(float degrees, bool exactRightAngles = true, bool keepSize = false);
    bool AdjustLight(long brightness, long contrast = 0);
    bool Saturate(long amount, long colorSpace = 1);
    bool Invert();
    bool ToGray();
    bool AdaptiveThreshold(long method = 0, long boxSize = 64, const RasterImage* contrastMask = nullptr,
                           long bias = 0, float balance = 0.5f);
    bool ThresholdByMask(const RasterImage& mask);
    // Threshold of the box (whole image when null) by a method 0-4, or -1 with the last error set.
    int OptimalThreshold(long method, const ImageBox* box = nullptr,
                         const RasterImage* contrastMask = nullptr);
    bool ResampleTo(long newWidth, long newHeight);
    bool FastShrink(long newWidth, long newHeight);
    // Edges in pixels with rows counted from the top; clamped, in either order.
    bool CropTo(long left, long top, long right, long bottom);
    bool ThresholdAtLevel(uint8_t level);
    // Applies a 256-entry table to the colour components (palette or pixels, within the selection).
    bool ApplyTable(const uint8_t table[256]);
    // Draws a text stamp (image_ops_text.cpp): the settings are normalised first (written back), the
    // text is drawn by the rasteriser with an optional rounded box behind it; x is the stamp's left edge
    // (moved left by half or all of the stamp's width for centre or right alignment, then raised to at
    // least 0) and y the image row of its bottom edge, rows counted from the top. What falls outside the
    // image is clipped. Returns 1 when drawn, 0 without a rasteriser, -1 for an invalid image.
    int DrawTextBlock(const TextRasterizer* rasterizer, long x, long y, TextStampSettings& settings);

  private:
    void ResetRecord();
    void TakeFrom(RasterImage& other) noexcept;
    // Operations that change size or depth build a new image and swap it in with this: takes over the
    // header, palette and rows of other (which becomes invalid) and keeps this image's record fields
    // (format, resolution, background, quality, error text). Selection and alpha are left to the caller.
    void TakePixels(RasterImage& other) noexcept;
    // TakePixels for a resampled or turned result: also takes its alpha channel (null for none) and drops
    // the selection, which no longer fits; progress becomes 100.
    void TakeResized(RasterImage& other, std::unique_ptr<uint8_t[]> alpha) noexcept;
    // Create and CreateForOverwrite: the palette is always zeroed, the pixel rows when zeroRows.
    uint8_t* Allocate(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format, bool zeroRows);
    // Rotate90Right (1), Rotate180 (2) and Rotate90Left (3): pixels, alpha and selection turned together.
    bool TurnQuarters(int quarters);

    BitmapInfoHeader header_{};
    uint32_t stride_ = 0;
    // header + palette + rows, from calloc: pages of rows not yet written cost no memory, so a decoder that
    // fails part way has touched only what it filled
    struct FreeBlock {
        void operator()(uint8_t* p) const noexcept;
    };
    std::unique_ptr<uint8_t[], FreeBlock> block_;
    uint8_t* bits_ = nullptr;  // first (bottom) pixel row inside block_
    uint32_t format_ = kFormatUnknown;
    char lastError_[kErrorTextSize] = {};
    std::atomic<int> progress_{0};
    std::atomic<bool> escape_{false};
    int backgroundIndex_ = -1;
    Rgb backgroundColor_{};
    float jpegQuality_ = 90.0f;
    int32_t xDpi_ = 96;
    int32_t yDpi_ = 96;
    uint8_t maxAlpha_ = 255;
    bool drawingEnabled_ = true;
    std::unique_ptr<uint8_t[]> selection_;
    ImageBox selectionBox_{};
    std::unique_ptr<uint8_t[]> alpha_;
};

// Bytes per row: ((width * bpp + 31) / 32) * 4.
inline uint32_t StrideFor(uint32_t width, uint32_t bpp) {
    return static_cast<uint32_t>(((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4);
}

// The most memory one image may take while it is made: its padded pixel rows plus every buffer a decoder
// or an operation holds besides them (alpha plane, interlace rows, strips, library buffers).
inline constexpr uint64_t kImageMemoryLimit = uint64_t{256} << 20;

// Bytes of the padded pixel rows: StrideFor(width, bpp) * height, without overflow (bpp as given).
uint64_t PixelBytes(uint64_t width, uint64_t height, uint32_t bpp);
// Whether an image of this size passes the memory limit: its padded rows plus extraBytes at most
// kImageMemoryLimit (bpp as normalised by Create).
bool ImageSizeAllowed(uint32_t width, uint32_t height, uint32_t bpp, uint64_t extraBytes = 0);
// The message for an image the limit refuses, with its size and what it would need.
std::string MemoryExceededMessage(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes = 0);
// The depth Create makes of a requested one: 1, 4, 8 or 24.
uint32_t NormalisedBpp(uint32_t bpp);

}  // namespace velloc
