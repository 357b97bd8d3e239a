// Finding the page's box in a grey plane: row and column counts of white pixels and the band walk.
#include "trim_box.h"

#include <algorithm>
#include <cstring>

namespace velloc {
namespace {

constexpr int kLongestPassedBand = 15;
constexpr int kSmallestBox = 20;

// 16 bytes at a time: a comparison gives 0xFF where a value is above the threshold, and subtracting it
// from byte counters counts those values, 16 columns at once. Byte counters are emptied into wider ones
// before they can overflow (every 255 additions).
using Bytes16 = uint8_t __attribute__((vector_size(16)));
constexpr int kLanes = 16;
constexpr int kMaxByteAdds = 255;

inline Bytes16 Load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t Sum16(Bytes16 v) {
    uint32_t sum = 0;
    for (int k = 0; k < kLanes; ++k)
        sum += v[k];
    return sum;
}

inline Bytes16 AboveMask(Bytes16 v, Bytes16 level) {
    return reinterpret_cast<Bytes16>(v > level);
}

// Number of values above the threshold in p[0...n).
uint32_t CountAbove(const uint8_t* p, int n, uint8_t threshold) {
    const Bytes16 level = Bytes16{} + threshold;
    uint32_t count = 0;
    Bytes16 acc{};
    int adds = 0;
    int x = 0;
    for (; x + kLanes <= n; x += kLanes) {
        acc -= AboveMask(Load16(p + x), level);
        if (++adds == kMaxByteAdds) {
            count += Sum16(acc);
            acc = Bytes16{};
            adds = 0;
        }
    }
    count += Sum16(acc);
    for (; x < n; ++x)
        count += p[x] > threshold;
    return count;
}

// Adds, per column, the values above the threshold of the rows given to Add() to counts[0...n).
class ColumnCounter {
  public:
    ColumnCounter(uint32_t* counts, int n, uint8_t threshold)
        : counts_(counts), n_(n), threshold_(threshold), level_(Bytes16{} + threshold), bytes_(n, 0) {}
    ~ColumnCounter() { Flush(); }

    void Add(const uint8_t* p) {
        uint8_t* b = bytes_.data();
        int x = 0;
        for (; x + kLanes <= n_; x += kLanes) {
            Bytes16 acc = Load16(b + x);
            acc -= AboveMask(Load16(p + x), level_);
            std::memcpy(b + x, &acc, sizeof acc);
        }
        for (; x < n_; ++x)
            b[x] += p[x] > threshold_;
        if (++rows_ == kMaxByteAdds) Flush();
    }

  private:
    void Flush() {
        for (int x = 0; x < n_; ++x)
            counts_[x] += bytes_[x];
        std::fill(bytes_.begin(), bytes_.end(), 0);
        rows_ = 0;
    }

    uint32_t* counts_;
    int n_;
    uint8_t threshold_;
    Bytes16 level_;
    std::vector<uint8_t> bytes_;
    int rows_ = 0;
};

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
    {
        ColumnCounter columns(colCounts.data(), w, level);
        for (int y = 0; y < h; ++y) {
            columns.Add(gray.Row(y));
            rowCounts[y] = CountAbove(gray.Row(y), w, level);
            white += rowCounts[y];
        }
    }
    const TrimThresholds limits = TrimThresholdsFor(white, gray.width, gray.height);
    // The first and last rows (in storage order, from the bottom) and columns that look like page.
    const int firstRow = FirstAbove(rowCounts, 1, h, 1, limits.row, 0);
    const int lastRow = FirstAbove(rowCounts, h - 2, -1, -1, limits.row, h - 1);
    const int firstCol = FirstAbove(colCounts, 1, w, 1, limits.column, 0);
    const int lastCol = FirstAbove(colCounts, w - 2, -1, -1, limits.column, w - 1);

    // Band walks over the rows of the box, counted within its columns.
    const int rowBand = (lastCol - firstCol + 1) / 5;
    const int colBand = (lastRow - firstRow + 1) / 5;
    std::fill(rowCounts.begin(), rowCounts.end(), 0);
    const int spanLeft = std::max(firstCol, 0);
    const int spanWidth = std::min(lastCol, w - 1) - spanLeft + 1;
    if (spanWidth > 0)
        for (int y = std::max(firstRow, 0); y <= std::min(lastRow, h - 1); ++y)
            rowCounts[y] = CountAbove(gray.Row(y) + spanLeft, spanWidth, level);
    const int newFirstRow = BandWalkEnd(rowCounts, firstRow, 1, rowBand);
    const int newLastRow = BandWalkEnd(rowCounts, lastRow, -1, rowBand);

    // Band walks over the columns of the box, counted within the new rows.
    std::fill(colCounts.begin(), colCounts.end(), 0);
    if (spanWidth > 0) {
        ColumnCounter columns(colCounts.data() + spanLeft, spanWidth, level);
        for (int y = std::max(newFirstRow, 0); y <= std::min(newLastRow, h - 1); ++y)
            columns.Add(gray.Row(y) + spanLeft);
    }
    const int newFirstCol = BandWalkEnd(colCounts, firstCol, 1, colBand);
    const int newLastCol = BandWalkEnd(colCounts, lastCol, -1, colBand);

    if (newLastRow - newFirstRow < kSmallestBox || newLastCol - newFirstCol < kSmallestBox) return whole;
    return {newFirstCol, newLastCol, newFirstRow, newLastRow};
}

CropRect CropRectFor(const TrimBox& box, uint32_t height) {
    const long h = static_cast<long>(height);
    return {box.firstCol, h - 1 - box.lastRow, box.lastCol + 1L, h - box.firstRow};
}

}  // namespace velloc
