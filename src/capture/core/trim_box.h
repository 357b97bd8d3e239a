#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velloc {

// An 8-bit grey plane in the photograph's own row order (row 0 is the bottom row).
struct GrayView {
    const uint8_t* rows = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;  // bytes from one row to the next
    const uint8_t* Row(uint32_t y) const { return rows + static_cast<std::size_t>(y) * stride; }
};

// The box of the page: inclusive columns and inclusive rows counted from the bottom.
struct TrimBox {
    int firstCol = 0;
    int lastCol = 0;
    int firstRow = 0;  // lowest row of the page (rows count from the bottom)
    int lastRow = 0;
    friend bool operator==(const TrimBox&, const TrimBox&) = default;
};

// A crop rectangle with rows counted from the top; right and bottom are exclusive.
struct CropRect {
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    friend bool operator==(const CropRect&, const CropRect&) = default;
};

// How many white pixels a row (`row`) or column (`column`) needs to count as page, chosen by the white
// share of the picture: 40 % of the width and height above 90 % white, 20 % above 20 % white, else 250.
struct TrimThresholds {
    int row = 0;
    int column = 0;
    friend bool operator==(const TrimThresholds&, const TrimThresholds&) = default;
};
TrimThresholds TrimThresholdsFor(uint64_t whitePixels, uint32_t width, uint32_t height);

// Walks the counts from `start` by `step` (+1 or -1) to the end of the vector, looking for the first band of
// counts above `threshold` that lasts more than 15 entries; shorter bands are passed over. Returns where the
// walk ends: the start of the band that stopped it, the entry after the last short band, or `start`.
int BandWalkEnd(const std::vector<uint32_t>& counts, int start, int step, int threshold);

// Finds the page's box in a grey plane: values above `threshold` are white. Falls back to the whole
// plane when the box found is less than 20 pixels high or wide.
TrimBox FindTrimBox(const GrayView& gray, int threshold);

// The crop rectangle (rows counted from the top, right and bottom exclusive) that keeps exactly the box.
CropRect CropRectFor(const TrimBox& box, uint32_t height);

}  // namespace velloc
