/*
 * Converts between the engine's row-table images and Leptonica grey pictures, and prepares grey
 * pages for recognition: levelling skew, evening the light, measuring print height, thresholding,
 * drawing table rules solid, whitening underlines and packing a bilevel result back into an engine
 * image. An engine image is one block holding the record, its row pointers and its pixels, so
 * FreeImage accepts only records made by AllocateImage. The grey-page steps take a PixPtr by
 * reference and replace or paint it in place, returning early without touching it when a Leptonica
 * step fails.
 */
#include "engine_image.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace velloc::kv {

void PixDeleter::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

namespace {

// The block behind an engine image: the record, the row table and the pixels.
struct ImageBlock {
    KV_Image image{};
    std::unique_ptr<uint8_t*[]> rows;
    std::unique_ptr<uint8_t[]> pixels;
};

}  // namespace

KV_Image* AllocateImage(int width, int height, int fill) {
    auto* block = new (std::nothrow) ImageBlock;
    if (!block) return nullptr;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    block->rows.reset(new (std::nothrow) uint8_t*[h]);
    block->pixels.reset(new (std::nothrow) uint8_t[w * h]);
    // With nothrow allocation a failure gives null; deleting the block frees whichever of the two
    // arrays did succeed.
    if (!block->rows || !block->pixels) {
        delete block;
        return nullptr;
    }
    std::memset(block->pixels.get(), fill & 0xFF, w * h);
    for (size_t y = 0; y < h; ++y)
        block->rows[y] = block->pixels.get() + y * w;
    KV_Image& image = block->image;
    image.width = static_cast<int16_t>(width);
    image.height = static_cast<int16_t>(height);
    image.rows = block->rows.get();
    image.left = 0;
    image.top = 0;
    // Bounds are inclusive and cover the whole image: a width of 100 gives right 99.
    image.right = static_cast<int16_t>(width - 1);
    image.bottom = static_cast<int16_t>(height - 1);
    return &block->image;
}

void FreeImage(KV_Image* image) {
    // The record is the first member of its block.
    delete reinterpret_cast<ImageBlock*>(image);
}

PixPtr ToPix(const KV_Image& image) {
    int left = image.left, top = image.top, right = image.right, bottom = image.bottom;
    // Bounds outside the image or reversed fall back to the whole image, so a record with right
    // 120 and width 100 copies columns 0 to 99.
    if (left < 0 || top < 0 || right >= image.width || bottom >= image.height || right < left ||
        bottom < top) {
        left = 0;
        top = 0;
        right = image.width - 1;
        bottom = image.height - 1;
    }
    const int w = right - left + 1, h = bottom - top + 1;
    PixPtr pix(pixCreate(w, h, 8));
    if (!pix) return nullptr;
    l_uint32* data = pixGetData(pix.get());
    const int wpl = pixGetWpl(pix.get());
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = image.rows[top + y] + left;
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < w; ++x)
            SET_DATA_BYTE(line, x, src[x]);
    }
    return pix;
}

// Photographed pages measure a confidence of about 2 on their true skew; an even page without lines
// measures well under 1.
constexpr float kMinSkewConfidence = 1.5f;

float Deskew(PixPtr& grey) {
    PixPtr bilevel(pixConvertTo1(grey.get(), 160));
    if (!bilevel) return 0.0f;
    l_float32 angle = 0.0f, confidence = 0.0f;
    // A sweep of +-10 degrees covers a page laid on the desk by hand.
    if (pixFindSkewSweepAndSearch(bilevel.get(), &angle, &confidence, 4, 2, 10.0f, 0.5f, 0.01f) != 0)
        return 0.0f;
    // Turns under a tenth of a degree are not worth resampling the page.
    if (confidence < kMinSkewConfidence || std::fabs(angle) < 0.1f) return 0.0f;
    // The angle is converted from degrees to radians; area mapping keeps grey edges smooth.
    PixPtr level(pixRotate(grey.get(), angle * static_cast<float>(M_PI) / 180.0f, L_ROTATE_AREA_MAP,
                           L_BRING_IN_WHITE, 0, 0));
    if (!level) return 0.0f;
    grey = std::move(level);
    return angle;
}

void EvenLighting(PixPtr& grey) {
    PixPtr even(pixBackgroundNormMorph(grey.get(), nullptr, 4, 15, 255));
    if (even) grey = std::move(even);
}

int MedianPrintHeight(Pix* grey) {
    PixPtr bilevel(pixConvertTo1(grey, 128));
    if (!bilevel) return 0;
    Boxa* boxes = pixConnCompBB(bilevel.get(), 8);
    if (!boxes) return 0;
    std::vector<int> heights;
    const int n = boxaGetCount(boxes);
    for (int i = 0; i < n; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
        // Specks, rules and pictures are not print.
        if (h >= 4 && h <= 200 && w <= 3 * h) heights.push_back(h);
    }
    boxaDestroy(&boxes);
    if (heights.empty()) return 0;
    // With an even count this takes the upper middle value: for four heights, the one at index 2
    // after ordering.
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

PixPtr BilevelPicture(Pix* grey, int inkBelow) {
    // Paper is brought to white first, so one level parts ink from paper under a photograph's uneven light.
    PixPtr even(pixBackgroundNormMorph(grey, nullptr, 4, 15, 255));
    return PixPtr(pixConvertTo1(even ? even.get() : grey, inkBelow));
}

bool DrawRulesSolid(PixPtr& grey, Pix* bilevel, int minLength) {
    if (!bilevel || minLength < 2) return false;
    // Opening with a brick minLength wide and 1 high keeps only horizontal runs at least minLength
    // long; the next line does the same down.
    PixPtr across(pixOpenBrick(nullptr, bilevel, minLength, 1));
    PixPtr down(pixOpenBrick(nullptr, bilevel, 1, minLength));
    if (!across || !down) return false;
    l_int32 rows = 0, columns = 0;
    pixCountConnComp(across.get(), 8, &rows);
    pixCountConnComp(down.get(), 8, &columns);
    // Both masks are painted in black, so even a broken grey rule becomes solid.
    pixPaintThroughMask(grey.get(), across.get(), 0, 0, 0);
    pixPaintThroughMask(grey.get(), down.get(), 0, 0, 0);
    return rows >= 2 && columns >= 2;
}

void RemoveUnderlines(PixPtr& grey) {
    const int w = pixGetWidth(grey.get());
    // At least 40 pixels, else a third of the width: a width of 300 needs rules 100 long; only
    // pictures narrower than 40 are skipped.
    const int length = std::max(40, w / 3);
    if (w < length) return;
    PixPtr bilevel(pixConvertTo1(grey.get(), 128));
    if (!bilevel) return;
    PixPtr rules(pixOpenBrick(nullptr, bilevel.get(), length, 1));
    l_int32 empty = 1;
    if (!rules || pixZero(rules.get(), &empty) != 0 || empty) return;
    // Widening by a pixel on each side also whitens the rule's blurred edge.
    PixPtr wide(pixDilateBrick(nullptr, rules.get(), 3, 3));
    if (wide) pixPaintThroughMask(grey.get(), wide.get(), 0, 0, 255);
}

void PackBilevel(Pix* bilevel, KV_Image& image) {
    const int w = std::min<int>(pixGetWidth(bilevel), image.width);
    const int h = std::min<int>(pixGetHeight(bilevel), image.height);
    const l_uint32* data = pixGetData(bilevel);
    const int wpl = pixGetWpl(bilevel);
    // Every row is cleared first because the pixels are ORed in and bytes past the bilevel
    // picture's width stay 0.
    for (int y = 0; y < image.height; ++y)
        std::memset(image.rows[y], 0, static_cast<size_t>(image.width));
    for (int y = 0; y < h; ++y) {
        const l_uint32* line = data + y * wpl;
        uint8_t* row = image.rows[y];
        for (int x = 0; x < w; ++x)
            if (GET_DATA_BIT(line, x)) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
}

}  // namespace velloc::kv
