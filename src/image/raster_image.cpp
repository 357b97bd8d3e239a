/*
 * Keeps an image as one allocated block: a BitmapInfoHeader, then a palette of 2, 16 or 256
 * entries for 1-, 4- and 8-bit depths (none for 24), then bottom-up rows padded to 4 bytes.
 * header_ mirrors the header at the block's start, and Allocate and the resolution setters copy it
 * back so that the block holds header, palette and pixels together. Create and CreateForOverwrite
 * both go through Allocate, which checks the size against kImageMemoryLimit before allocating.
 * Copy, TakeFrom and TakePixels move pixels between images. Selection and alpha are separate width
 * x height byte planes.
 */
#include "raster_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace velloc {
namespace {

// Asks the system to back a large block with huge pages where it can: the first touch of each 2 MiB
// then costs one fault instead of 512. Blocks under 8 MiB, and systems without them, are left alone.
void AdviseHugePages(void* block, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr size_t kLeast = size_t{8} << 20, kPage = 4096;
    if (size < kLeast) return;
    // madvise needs a page-aligned range, so it is shrunk inward to whole 4096-byte pages. A 10
    // MiB block at 0x1010 is advised from 0x2000 up to the last page boundary before its end.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~uintptr_t{kPage - 1};
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~uintptr_t{kPage - 1};
    // The advice is only a hint, so its result is not checked.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

int32_t PelsPerMeter(int32_t dpi) {
    // Rounded to the nearest integer: 96 dpi gives 960000 / 254 = 3779.53, and adding 0.5 and
    // flooring gives 3780.
    return static_cast<int32_t>(std::floor(dpi * 10000.0 / 254.0 + 0.5));
}

}  // namespace

uint32_t NormalisedBpp(uint32_t bpp) {
    // Depths are raised to the next supported one: 0 becomes 1, 2 becomes 4, and 16 or 32 become
    // 24.
    if (bpp <= 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    return 24;
}

uint64_t PixelBytes(uint64_t width, uint64_t height, uint32_t bpp) {
    // Sizes past 32 bits saturate to UINT64_MAX instead of being computed.
    if (width > UINT32_MAX || height > UINT32_MAX) return UINT64_MAX;
    // Rows are padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes.
    const uint64_t stride = (width * bpp + 31) / 32 * 4;  // below 2^40: no overflow
    // A product that would overflow saturates at UINT64_MAX; a height of 0 gives 0.
    return height != 0 && stride > UINT64_MAX / height ? UINT64_MAX : stride * height;
}

bool ImageSizeAllowed(uint32_t width, uint32_t height, uint32_t bpp, uint64_t extraBytes) {
    const uint64_t pixels = PixelBytes(width, height, NormalisedBpp(bpp));
    // The test is written as extraBytes <= limit - pixels so that the sum is never formed. The
    // subtraction runs only once pixels <= limit holds, so it cannot wrap.
    return pixels <= kImageMemoryLimit && extraBytes <= kImageMemoryLimit - pixels;
}

std::string MemoryExceededMessage(uint64_t width, uint64_t height, uint32_t bpp, uint64_t extraBytes) {
    const uint64_t pixels = PixelBytes(width, height, NormalisedBpp(bpp));
    // The sum saturates instead of wrapping.
    const uint64_t need = pixels > UINT64_MAX - extraBytes ? UINT64_MAX : pixels + extraBytes;
    const uint64_t mb = 1 << 20;
    char text[RasterImage::kErrorTextSize];
    // Megabytes are rounded up, so a need of 3 MB plus one byte reports 4 MB.
    std::snprintf(text, sizeof text,
                  "Image Memory exceeded: %llu x %llu pixels need %llu MB, more than %llu MB",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                  static_cast<unsigned long long>((need + mb - 1) / mb),
                  static_cast<unsigned long long>(kImageMemoryLimit / mb));
    return text;
}

RasterImage::RasterImage(uint32_t format) : format_(format) {}

RasterImage::RasterImage(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) : format_(format) {
    Create(width, height, bpp, format);
}

RasterImage::RasterImage(const RasterImage& other) {
    Copy(other);
}

RasterImage& RasterImage::operator=(const RasterImage& other) {
    if (this != &other) Copy(other);
    return *this;
}

// TakeFrom leaves other without pixels, selection or alpha.
RasterImage::RasterImage(RasterImage&& other) noexcept {
    TakeFrom(other);
}

RasterImage& RasterImage::operator=(RasterImage&& other) noexcept {
    if (this != &other) TakeFrom(other);
    return *this;
}

RasterImage::~RasterImage() = default;

// Blocks come from calloc or malloc, so they are released with free.
void RasterImage::FreeBlock::operator()(uint8_t* p) const noexcept {
    std::free(p);
}

// Settings are copied and the owned buffers moved. ResetRecord then empties other's image, while
// other keeps its own format, dpi, error text and other settings.
void RasterImage::TakeFrom(RasterImage& other) noexcept {
    header_ = other.header_;
    stride_ = other.stride_;
    block_ = std::move(other.block_);
    bits_ = other.bits_;
    format_ = other.format_;
    std::memcpy(lastError_, other.lastError_, sizeof lastError_);
    // Atomics cannot be moved, so their current values are copied across.
    progress_.store(other.progress_.load());
    escape_.store(other.escape_.load());
    backgroundIndex_ = other.backgroundIndex_;
    backgroundColor_ = other.backgroundColor_;
    jpegQuality_ = other.jpegQuality_;
    xDpi_ = other.xDpi_;
    yDpi_ = other.yDpi_;
    maxAlpha_ = other.maxAlpha_;
    drawingEnabled_ = other.drawingEnabled_;
    selection_ = std::move(other.selection_);
    selectionBox_ = other.selectionBox_;
    alpha_ = std::move(other.alpha_);
    other.ResetRecord();
}

// Drops the block, selection and alpha and clears the header and box. Format, dpi, background,
// error text and the other settings are left as they are.
void RasterImage::ResetRecord() {
    block_.reset();
    bits_ = nullptr;
    header_ = BitmapInfoHeader{};
    stride_ = 0;
    selection_.reset();
    alpha_.reset();
    selectionBox_ = ImageBox{};
}

void RasterImage::Destroy() {
    ResetRecord();
}

void RasterImage::SetLastError(const char* text) {
    std::snprintf(lastError_, sizeof lastError_, "%s", text ? text : "");
}

uint8_t* RasterImage::Create(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) {
    return Allocate(width, height, bpp, format, true);
}

uint8_t* RasterImage::CreateForOverwrite(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format) {
    return Allocate(width, height, bpp, format, false);
}

uint8_t* RasterImage::Allocate(uint32_t width, uint32_t height, uint32_t bpp, uint32_t format,
                               bool zeroRows) {
    // The old image goes first, so a failed Create leaves this image empty with the error set.
    ResetRecord();
    if (width == 0 || height == 0) {
        SetLastError("RasterImage::Create : width and height must be greater than zero");
        return nullptr;
    }
    // The normalised depth is the one checked and stored: asking for 2 bits makes a 4-bit image
    // with 16 palette entries.
    bpp = NormalisedBpp(bpp);
    // Width and height must also fit header_'s signed 32-bit fields.
    if (!ImageSizeAllowed(width, height, bpp) || width > INT32_MAX || height > INT32_MAX) {
        SetLastError(MemoryExceededMessage(width, height, bpp).c_str());
        return nullptr;
    }
    // 24-bit images carry no palette.
    const uint32_t colours = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    const uint32_t stride = StrideFor(width, bpp);
    const size_t imageSize = static_cast<size_t>(stride) * height;
    // The block is laid out as header, palette, rows; bits_ points just past the palette.
    const size_t head = sizeof(BitmapInfoHeader) + colours * sizeof(PaletteEntry);
    // calloc hands out large blocks as fresh zero pages, so zeroed rows cost nothing until written.
    std::unique_ptr<uint8_t[], FreeBlock> block(
        static_cast<uint8_t*>(zeroRows ? std::calloc(head + imageSize, 1) : std::malloc(head + imageSize)));
    if (!block) {
        SetLastError("RasterImage::Create can't allocate memory");
        return nullptr;
    }
    AdviseHugePages(block.get(), head + imageSize);
    // malloc leaves the block unset, so only the header and palette are zeroed. The rows hold
    // whatever was there until the caller writes them.
    if (!zeroRows) std::memset(block.get(), 0, head);

    header_ = BitmapInfoHeader{};
    header_.width = static_cast<int32_t>(width);
    header_.height = static_cast<int32_t>(height);
    header_.bitCount = static_cast<uint16_t>(bpp);
    header_.sizeImage = static_cast<uint32_t>(imageSize);
    header_.clrUsed = colours;
    // A new image takes its resolution from this object's dpi, or 96 when that is unset.
    header_.xPelsPerMeter = PelsPerMeter(xDpi_ > 0 ? xDpi_ : 96);
    header_.yPelsPerMeter = PelsPerMeter(yDpi_ > 0 ? yDpi_ : 96);
    // header_ is mirrored into the block's first bytes.
    std::memcpy(block.get(), &header_, sizeof header_);
    stride_ = stride;
    block_ = std::move(block);
    bits_ = block_.get() + head;
    format_ = format;
    selectionBox_ = EmptyBox();
    // Returns the start of the block (the header), not the first row.
    return block_.get();
}

// Takes other's block and header but keeps this image's selection, alpha and settings. other loses
// only its pixels.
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

// The selection is dropped and the box emptied, while alpha is replaced by the one the caller
// passes.
void RasterImage::TakeResized(RasterImage& other, std::unique_ptr<uint8_t[]> alpha) noexcept {
    TakePixels(other);
    alpha_ = std::move(alpha);
    selection_.reset();
    selectionBox_ = EmptyBox();
    SetProgress(100);
}

void RasterImage::Copy(const RasterImage& src, bool pixels, bool selection, bool alpha) {
    if (this == &src) return;
    const auto xDpi = src.xDpi_, yDpi = src.yDpi_;
    if (!src.IsValid()) {
        ResetRecord();
    } else {
        // Set before Create so that Allocate builds its header with src's resolution.
        xDpi_ = xDpi;
        yDpi_ = yDpi;
        // If Create fails, its error is set, this image is left empty and none of the settings
        // below are copied.
        if (!Create(src.Width(), src.Height(), src.Bpp(), src.format_)) return;
        // Both images now have the same size and normalised depth, so src's header describes this
        // block too.
        header_ = src.header_;
        if (pixels) {
            // With pixels, the whole block (header, palette and rows) is copied; otherwise only
            // the header and palette, leaving the zeroed rows Create made.
            std::memcpy(block_.get(), src.block_.get(), src.TotalSize());
        } else {
            std::memcpy(block_.get(), src.block_.get(),
                        sizeof(BitmapInfoHeader) + src.NumColors() * sizeof(PaletteEntry));
        }
        const size_t n = static_cast<size_t>(Width()) * Height();
        if (selection && src.selection_) {
            // A failed allocation leaves selection_ null without failing Copy, and the box below
            // then becomes empty.
            selection_.reset(new (std::nothrow) uint8_t[n]);
            if (selection_) std::memcpy(selection_.get(), src.selection_.get(), n);
        }
        if (alpha && src.alpha_) {
            alpha_.reset(new (std::nothrow) uint8_t[n]);
            if (alpha_) std::memcpy(alpha_.get(), src.alpha_.get(), n);
        }
    }
    format_ = src.format_;
    std::memcpy(lastError_, src.lastError_, sizeof lastError_);
    backgroundIndex_ = src.backgroundIndex_;
    backgroundColor_ = src.backgroundColor_;
    jpegQuality_ = src.jpegQuality_;
    xDpi_ = xDpi;
    yDpi_ = yDpi;
    maxAlpha_ = src.maxAlpha_;
    drawingEnabled_ = src.drawingEnabled_;
    // The box is copied only along with a selection; an invalid source leaves a default box.
    selectionBox_ = (selection && selection_) ? src.selectionBox_ : (IsValid() ? EmptyBox() : ImageBox{});
    // Progress and escape start fresh rather than being copied.
    progress_.store(0);
    escape_.store(false);
}

size_t RasterImage::TotalSize() const {
    if (!IsValid()) return 0;
    return sizeof(BitmapInfoHeader) + header_.clrUsed * sizeof(PaletteEntry) + header_.sizeImage;
}

void RasterImage::SetXDpi(int32_t dpi) {
    // A dpi of zero or less falls back to 96.
    if (dpi <= 0) dpi = 96;
    xDpi_ = dpi;
    header_.xPelsPerMeter = PelsPerMeter(dpi);
    // Keeps the header in the block in step with header_.
    if (block_) std::memcpy(block_.get(), &header_, sizeof header_);
}

void RasterImage::SetYDpi(int32_t dpi) {
    if (dpi <= 0) dpi = 96;
    yDpi_ = dpi;
    header_.yPelsPerMeter = PelsPerMeter(dpi);
    if (block_) std::memcpy(block_.get(), &header_, sizeof header_);
}

uint8_t* RasterImage::Row(uint32_t y) {
    // Row 0 is the bottom row. Rows out of range, and images without pixels, give nullptr.
    if (!bits_ || y >= Height()) return nullptr;
    return bits_ + static_cast<size_t>(y) * stride_;
}

const uint8_t* RasterImage::Row(uint32_t y) const {
    if (!bits_ || y >= Height()) return nullptr;
    return bits_ + static_cast<size_t>(y) * stride_;
}

bool RasterImage::IsInside(int64_t x, int64_t y) const {
    return IsValid() && x >= 0 && y >= 0 && x < header_.width && y < header_.height;
}

PaletteEntry* RasterImage::Palette() {
    // 24-bit images and images without a block have no palette.
    if (!block_ || header_.clrUsed == 0) return nullptr;
    return reinterpret_cast<PaletteEntry*>(block_.get() + sizeof(BitmapInfoHeader));
}

const PaletteEntry* RasterImage::Palette() const {
    if (!block_ || header_.clrUsed == 0) return nullptr;
    return reinterpret_cast<const PaletteEntry*>(block_.get() + sizeof(BitmapInfoHeader));
}

void RasterImage::SetPaletteColor(uint32_t index, Rgb colour) {
    PaletteEntry* pal = Palette();
    if (!pal || index >= header_.clrUsed) return;
    // Entries are stored as blue, green, red and a zero reserved byte.
    pal[index] = PaletteEntry{colour.b, colour.g, colour.r, 0};
}

Rgb RasterImage::PaletteColor(uint32_t index) const {
    const PaletteEntry* pal = Palette();
    if (!pal || index >= header_.clrUsed) return {};
    return Rgb{pal[index].red, pal[index].green, pal[index].blue};
}

void RasterImage::SetGrayPalette() {
    PaletteEntry* pal = Palette();
    if (!pal) return;
    const uint32_t n = header_.clrUsed;
    for (uint32_t i = 0; i < n; ++i) {
        // Greys spread evenly: 16 entries give 0, 17, 34, and so on up to 255.
        const auto v = static_cast<uint8_t>(n > 1 ? (i * 255) / (n - 1) : 0);
        pal[i] = PaletteEntry{v, v, v, 0};
    }
}

bool RasterImage::IsGrayScale() const {
    const PaletteEntry* pal = Palette();
    // Only 4- and 8-bit palettes can qualify, and only when entry i is exactly (i, i, i). A 4-bit
    // ramp from SetGrayPalette (0, 17, ...) therefore does not.
    if (!pal || header_.bitCount < 4) return false;
    for (uint32_t i = 0; i < header_.clrUsed; ++i)
        if (pal[i].red != i || pal[i].green != i || pal[i].blue != i) return false;
    return true;
}

uint8_t RasterImage::PixelIndex(int64_t x, int64_t y) const {
    // 24-bit images and points outside the image give index 0.
    if (!IsInside(x, y) || header_.bitCount == 24) return 0;
    const uint8_t* row = Row(static_cast<uint32_t>(y));
    switch (header_.bitCount) {
        case 8:
            return row[x];
        case 4:
            // An even x is in the high nibble.
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default:
            // 1-bit rows put x = 0 in bit 7.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void RasterImage::SetPixelIndex(int64_t x, int64_t y, uint8_t index) {
    if (!IsInside(x, y) || header_.bitCount == 24) return;
    uint8_t* row = Row(static_cast<uint32_t>(y));
    switch (header_.bitCount) {
        case 8:
            row[x] = index;
            break;
        case 4: {
            uint8_t& b = row[x >> 1];
            // The other pixel's nibble in the byte is kept.
            b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 0x0F))
                        : static_cast<uint8_t>((b & 0x0F) | (index << 4));
            break;
        }
        default: {
            uint8_t& b = row[x >> 3];
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
            // Only bit 0 of index is used.
            b = (index & 1) ? (b | bit) : (b & ~bit);
        }
    }
}

Rgb RasterImage::PixelColor(int64_t x, int64_t y) const {
    if (!IsInside(x, y)) return {};
    if (header_.bitCount == 24) {
        const uint8_t* p = Row(static_cast<uint32_t>(y)) + x * 3;
        // 24-bit pixels are stored blue, green, red.
        return Rgb{p[2], p[1], p[0]};
    }
    return PaletteColor(PixelIndex(x, y));
}

uint8_t RasterImage::NearestIndex(Rgb colour) const {
    const PaletteEntry* pal = Palette();
    if (!pal) return 0;
    uint32_t best = 0;
    // -1 marks that no entry has been seen yet. Only a strictly smaller distance replaces the
    // best, so ties keep the lowest index.
    long bestDistance = -1;
    for (uint32_t i = 0; i < header_.clrUsed; ++i) {
        const long dr = pal[i].red - colour.r, dg = pal[i].green - colour.g, db = pal[i].blue - colour.b;
        // Squared distance; the largest, 3 * 255^2 = 195075, fits in long.
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

void RasterImage::SetPixelColor(int64_t x, int64_t y, Rgb colour) {
    if (!IsInside(x, y)) return;
    if (header_.bitCount == 24) {
        uint8_t* p = Row(static_cast<uint32_t>(y)) + x * 3;
        p[0] = colour.b;
        p[1] = colour.g;
        p[2] = colour.r;
        return;
    }
    // Palette images store the index of the nearest palette colour.
    SetPixelIndex(x, y, NearestIndex(colour));
}

ImageBox RasterImage::WholeBox() const {
    return ImageBox{0, header_.height, header_.width, 0};
}
ImageBox RasterImage::EmptyBox() const {
    return ImageBox{header_.width, 0, 0, header_.height};
}

bool RasterImage::SelectionClear(uint8_t level) {
    if (!IsValid()) return false;
    const size_t n = static_cast<size_t>(Width()) * Height();
    // The plane is width x height bytes in row order, allocated once and reused.
    if (!selection_) {
        selection_.reset(new (std::nothrow) uint8_t[n]);
        if (!selection_) return false;
    }
    std::memset(selection_.get(), level, n);
    // A nonzero level selects the whole image; zero selects nothing.
    selectionBox_ = level ? WholeBox() : EmptyBox();
    return true;
}

bool RasterImage::SelectionDelete() {
    selection_.reset();
    selectionBox_ = EmptyBox();
    return true;
}

bool RasterImage::SelectionIsInside(int64_t x, int64_t y) const {
    // Without a selection plane every point counts as selected, even one outside the image.
    if (!selection_) return true;
    if (!IsInside(x, y)) return false;
    // The plane is indexed as y * width + x, with rows in the same bottom-up order as the pixels.
    return selection_[static_cast<size_t>(y) * Width() + static_cast<size_t>(x)] != 0;
}

bool RasterImage::AlphaCreate() {
    if (!IsValid()) return false;
    const size_t n = static_cast<size_t>(Width()) * Height();
    alpha_.reset(new (std::nothrow) uint8_t[n]);
    if (!alpha_) return false;
    // Every alpha byte starts at maxAlpha_.
    std::memset(alpha_.get(), maxAlpha_, n);
    return true;
}

}  // namespace velloc
