// Finding the page's box in a grey plane: row and column counts of white pixels and the band walk.
#include "trim_box.h"

#include <algorithm>

namespace velloc {
namespace {

constexpr int kLongestPassedBand = 15;
constexpr int kSmallestBox = 20;

// Number of values above the threshold in p[0...n).
inline uint32_t CountAbove(const uint8_t* p, int n, uint8_t threshold) {
    uint32_t count = 0;
    for (int x = 0; x < n; ++x)
        count += p[x] > threshold;
    return count;
}

// First index from `start` by `step` whose count exceeds `threshold`, or `fallback`.
int FirstAbove(const std::vector<uint32_t>& counts, int start, int end, int step, int threshold,
               int fallback) {
    for (int k = start; k != end; k += step)
        if (static_cast<int64_t>(counts[k]) > threshold) return k;
    return fallback;
}

}  // namespace

TrimThresholds TrimThresholdsFor(uint64_t whitePixels, uint32_t width, uint32_t height) {
    const uint64_t area = static_cast<uint64_t>(width) * height;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (whitePixels * 10 > area * 9) return {4 * w / 10, 4 * h / 10};
    if (whitePixels * 5 > area) return {w / 5, h / 5};
    return {250, 250};
}

int BandWalkEnd(const std::vector<uint32_t>& counts, int start, int step, int threshold) {
    const int size = static_cast<int>(counts.size());
    int mark = start;
    int bandStart = start;
    bool inBand = false;
    for (int k = start; k >= 0 && k < size; k += step) {
        const int64_t count = counts[k];
        if (!inBand) {
            if (count > threshold) {
                inBand = true;
                bandStart = mark = k;
            }
        } else if (count < threshold) {
            inBand = false;
            if ((k - bandStart) * step > kLongestPassedBand) break;
            mark = k;
        }
    }
    return mark;
}

TrimBox FindTrimBox(const GrayView& gray, int threshold) {
    const int w = static_cast<int>(gray.width);
    const int h = static_cast<int>(gray.height);
    const TrimBox whole{0, w - 1, 0, h - 1};
    if (w < 1 || h < 1) return whole;
    const uint8_t level = static_cast<uint8_t>(std::clamp(threshold, 0, 255));  // 255: nothing is white

    // White pixels per row and per column over the whole plane.
    std::vector<uint32_t> rowCounts(h, 0);
    std::vector<uint32_t> colCounts(w, 0);
    uint64_t white = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = gray.Row(y);
        uint32_t* cols = colCounts.data();
        uint32_t count = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t bit = p[x] > level;
            cols[x] += bit;
            count += bit;
        }
        rowCounts[y] = count;
        white += count;
    }
    const TrimThresholds limits = TrimThresholdsFor(white, gray.width, gray.height);
    const int top = FirstAbove(rowCounts, 1, h, 1, limits.row, 0);
    const int bottom = FirstAbove(rowCounts, h - 2, -1, -1, limits.row, h - 1);
    const int left = FirstAbove(colCounts, 1, w, 1, limits.column, 0);
    const int right = FirstAbove(colCounts, w - 2, -1, -1, limits.column, w - 1);

    // Band walks over the rows of the box, counted within its columns.
    const int rowBand = (right - left + 1) / 5;
    const int colBand = (bottom - top + 1) / 5;
    std::fill(rowCounts.begin(), rowCounts.end(), 0);
    const int spanLeft = std::max(left, 0);
    const int spanWidth = std::min(right, w - 1) - spanLeft + 1;
    if (spanWidth > 0)
        for (int y = std::max(top, 0); y <= std::min(bottom, h - 1); ++y)
            rowCounts[y] = CountAbove(gray.Row(y) + spanLeft, spanWidth, level);
    const int newTop = BandWalkEnd(rowCounts, top, 1, rowBand);
    const int newBottom = BandWalkEnd(rowCounts, bottom, -1, rowBand);

    // Band walks over the columns of the box, counted within the new rows.
    std::fill(colCounts.begin(), colCounts.end(), 0);
    if (spanWidth > 0) {
        for (int y = std::max(newTop, 0); y <= std::min(newBottom, h - 1); ++y) {
            const uint8_t* p = gray.Row(y) + spanLeft;
            uint32_t* cols = colCounts.data() + spanLeft;
            for (int x = 0; x < spanWidth; ++x)
                cols[x] += p[x] > level;
        }
    }
    const int newLeft = BandWalkEnd(colCounts, left, 1, colBand);
    const int newRight = BandWalkEnd(colCounts, right, -1, colBand);

    if (newBottom - newTop < kSmallestBox || newRight - newLeft < kSmallestBox) return whole;
    return {newLeft, newRight, newTop, newBottom};
}

CropRect CropRectFor(const TrimBox& box, uint32_t height) {
    const long h = static_cast<long>(height);
    return {box.firstCol, h - 1 - box.lastRow, box.lastCol + 1L, h - box.firstRow};
}

}  // namespace velloc
