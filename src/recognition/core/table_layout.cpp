/*
 * Finds a ruled table in a bilevel engine image and gives its cells both as pixel rectangles and
 * as indices into the rule lists found. TableLayout copies the page and blanks the recognised
 * text, cuts a dark border and frames the table band. It then builds run-length profiles to pick
 * vertical and horizontal rule positions, draws the confirmed rules into a new picture and
 * measures which segments between crossings exist. Last, it walks the crossings to carve out
 * cells. Every picture is an engine image freed by Picture's destructor, so each early return
 * releases what was allocated. Field rectangles in the caller's list are corrected in place.
 */
#include "table_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace velloc {
namespace {

// At most 99 rules per direction. The xs and ys arrays hold one more entry for the 0 that
// StoreRulePositions writes after the last rule.
constexpr int kMaxRules = 99;
// Marks a segment already used as a cell side. It is non-zero, so FindCell's tests still count it
// as present.
constexpr int16_t kUsedArm = 512;
enum Arm { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// A packed bilevel picture in an engine image: bytes() byte columns of eight pixels, most significant bit
// leftmost. Allocated through the engine and freed with it.
class Picture {
  public:
    Picture(const EngineApi& api, int width, int height) : api_(api) {
        // When allocation fails, image_ stays null, ok() reports it and the destructor frees
        // nothing.
        if (!api_.allocImage(0, &image_, width, height, 0)) image_ = nullptr;
    }
    ~Picture() {
        if (image_) api_.freeImage(0, &image_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return image_ != nullptr; }
    // Callers keep y within 0..height-1.
    uint8_t* row(int y) const { return image_->rows[y]; }

  private:
    const EngineApi& api_;
    KV_Image* image_ = nullptr;
};

struct Geometry {
    int width;
    int height;
    int bytes;  // byte columns: width / 8, a trailing partial byte ignored
};

int InkInByte(uint8_t b) {
    return std::popcount(static_cast<unsigned>(b));
}

bool PixelSet(const uint8_t* row, int x) {
    // x >> 3 picks the byte and 0x80 >> (x & 7) picks the bit. For example, x = 10 tests bit 0x20
    // of byte 1.
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

// A field rectangle clamped to the picture, right and bottom inclusive.
struct Box {
    int left, top, right, bottom;
};

// Writes to the caller's field, so every later step, and the caller, sees the corrected values.
void CorrectField(BField& f, int height) {
    if (f.left == 0) f.left = 1;
    if (f.top == 0) f.top = 1;
    if (f.bottom >= height) f.bottom = static_cast<int16_t>(height - 1);
}

Box Clamped(const BField& f, const Geometry& g) {
    Box b{std::clamp<int>(f.left, 0, g.width - 1), std::clamp<int>(f.top, 0, g.height - 1),
          std::clamp<int>(f.right, 0, g.width - 1), std::clamp<int>(f.bottom, 0, g.height - 1)};
    return b;
}

// Step 1: the tallest field, at least 32 and at most 100.
int FieldHeight(BField* fields, const Geometry& g) {
    // Starts at 32 so that small text still gives a usable H, and stops early at 100. H sets the
    // profile thresholds: with H 40 a vertical run needs 48 pixels and a horizontal one 80.
    int h = 32;
    for (BField* f = fields; f; f = f->next) {
        CorrectField(*f, g.height);
        h = std::max(h, f->bottom - f->top);
        if (h > 100) return 100;
    }
    return h;
}

int RowInk(const uint8_t* row, int fromByte, int toByte) {
    int ink = 0;
    for (int c = fromByte; c < toByte; ++c)
        ink += InkInByte(row[c]);
    return ink;
}

// Step 2: the page without its text; strokes that cross a field stay.
void RemoveText(const Picture& page, const Picture& copy, BField* fields, const Geometry& g) {
    // The whole page is copied first, and each field then rewrites only its own byte columns.
    for (int y = 0; y < g.height; ++y)
        std::memcpy(copy.row(y), page.row(y), static_cast<size_t>(g.bytes));
    for (BField* f = fields; f; f = f->next) {
        CorrectField(*f, g.height);
        const Box b = Clamped(*f, g);
        // The byte range [c0, c1) leaves out the byte holding the right edge. Fields inside one
        // byte, or with their bottom above their top, are skipped.
        const int c0 = std::min(b.left / 8, g.bytes), c1 = std::min(b.right / 8, g.bytes);
        const int fieldHeight = b.bottom - b.top, fieldWidth = b.right - b.left;
        if (b.bottom < b.top || c1 <= c0) continue;
        const auto clear = [&] {
            for (int y = b.top; y <= b.bottom; ++y)
                std::memset(copy.row(y) + c0, 0, static_cast<size_t>(c1 - c0));
        };
        const auto restoreLongRows = [&] {
            for (int y = b.top; y <= b.bottom; ++y)
                if (RowInk(page.row(y), c0, c1) > 0.9 * fieldWidth)
                    std::memcpy(copy.row(y) + c0, page.row(y) + c0, static_cast<size_t>(c1 - c0));
        };
        // A field under 80 pixels tall is cleared. A byte column comes back whole when one of its
        // bit columns has over 48 set pixels or over 90% of the field height (at height 40, at
        // least 37), which keeps vertical rules crossing text. Rows inked over 90% of the width
        // come back too.
        if (fieldHeight < 80) {
            clear();
            for (int c = c0; c < c1; ++c) {
                int counts[8] = {};
                for (int y = b.top; y <= b.bottom; ++y) {
                    const uint8_t v = page.row(y)[c];
                    for (int bit = 0; bit < 8; ++bit)
                        counts[bit] += (v >> (7 - bit)) & 1;
                }
                bool stroke = false;
                for (int bit = 0; bit < 8; ++bit)
                    stroke = stroke || counts[bit] > 48 || counts[bit] > 0.9 * fieldHeight;
                if (stroke)
                    for (int y = b.top; y <= b.bottom; ++y)
                        copy.row(y)[c] = page.row(y)[c];
            }
            restoreLongRows();
        }
        // A field under 120 pixels wide is cleared again and keeps only its long rows. This drops
        // any columns the previous step restored. A field at least 80 tall and 120 wide keeps all
        // its pixels.
        if (fieldWidth < 120) {
            clear();
            restoreLongRows();
        }
    }
}

// Step 3: a page with a dark border keeps only the region inside its text margins.
void CutDarkBorder(const Picture& pic, BField* fields, const Geometry& g) {
    const int w = g.width, h = g.height;
    // Counts ink in the top two rows, the bottom three rows and the two outer pixels on each side
    // of every row. A dark border needs more than (width + height) / 7, which is over 257 for 800
    // by 1000.
    long count = 0;
    for (int y : {0, 1, h - 3, h - 2, h - 1})
        if (y >= 0 && y < h) count += RowInk(pic.row(y), 0, g.bytes);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pic.row(y);
        count += InkInByte(row[0] & 0xC0) + InkInByte(row[g.bytes - 1] & 0x03);
    }
    if (!(w + h < 7 * count)) return;
    int L = w, T = h, R = 0, B = 0;
    for (const BField* f = fields; f; f = f->next) {
        L = std::min<int>(L, f->left);
        T = std::min<int>(T, f->top);
        R = std::max<int>(R, f->right);
        B = std::max<int>(B, f->bottom);
    }
    if (!fields) L = T = 0, R = w - 1, B = h - 1;
    // The first kept byte lies at min(w/16, L/2) pixels, because w/128 bytes is w/16 pixels and
    // L/16 bytes is L/2 pixels. For example, w 1600 and L 300 give byte 12.
    const int firstByte = w / 16 < L / 2 ? w / 128 : L / 16;
    // The last kept byte lies at the greater of the midpoint between R and the right edge and w -
    // w/32, capped at the last byte.
    const int lastByte = std::min(g.bytes - 1, std::max(R + (w - R) / 2, w - w / 32) / 8);
    const int firstRow = std::clamp(std::min(h / 32, T / 2), 0, h);
    const int lowerEdge = B + (h - B) / 2;
    // With h 1000 and B 900, lowerEdge 950 lies above 969, so rows from 938 down are blanked. A
    // lower edge within the bottom thirty-second is kept as it is.
    const int endRow = std::clamp(lowerEdge < h - h / 32 ? h - h / 16 : lowerEdge, 0, h);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pic.row(y);
        if (y < firstRow || y >= endRow || firstByte > lastByte) {
            std::memset(row, 0, static_cast<size_t>(g.bytes));
            continue;
        }
        if (firstByte > 0) std::memset(row, 0, static_cast<size_t>(std::min(firstByte, g.bytes)));
        if (lastByte + 1 < g.bytes)
            std::memset(row + lastByte + 1, 0, static_cast<size_t>(g.bytes - lastByte - 1));
    }
}

bool RowBlank(const uint8_t* row, int bytes) {
    for (int c = 0; c < bytes; ++c)
        if (row[c]) return false;
    return true;
}

// Step 4: the band of rows around the table, cut to the margins and given a closed outline.
void Frame(const Picture& pic, const Geometry& g) {
    const int h = g.height, half = h / 2;
    int top = 0, bottom = h - 1, lastInk = -1;
    // top ends as the last blank row of the upper half lying at least three rows below ink. bottom
    // ends as the first such row in the lower half, and stays h - 1 without one.
    for (int y = 0; y < half; ++y) {
        if (!RowBlank(pic.row(y), g.bytes)) {
            lastInk = y;
        } else if (lastInk >= 0 && y - lastInk > 2) {
            top = y;
        }
    }
    lastInk = -1;
    for (int y = half; y < h; ++y) {
        if (!RowBlank(pic.row(y), g.bytes)) {
            lastInk = y;
        } else if (lastInk >= 0 && y - lastInk > 2) {
            bottom = y;
            break;
        }
    }
    // A band under a fifth of the height gives way to the upper half.
    if (bottom - top < 0.2 * h) {
        top = 0;
        bottom = half;
    }
    // A table wholly in the upper half, with nothing below the middle, leaves the band between the limits
    // blank; the whole height is kept then rather than nothing.
    bool bandInked = false;
    for (int y = top; y <= bottom && !bandInked; ++y)
        bandInked = !RowBlank(pic.row(y), g.bytes);
    if (!bandInked) {
        top = 0;
        bottom = h - 1;
    }
    for (int y = 0; y < h; ++y)
        if (y < top || y > bottom) std::memset(pic.row(y), 0, static_cast<size_t>(g.bytes));

    const auto inkedRows = [&](int c) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += pic.row(y)[c] != 0;
        return n;
    };
    // width / 16 is half the byte columns, so split is the middle byte column.
    const int split = std::min(g.width / 16, g.bytes);
    int left = 0, right = g.bytes;
    // The margins enclose the first run of inked byte columns: the left one is the last blank column before
    // it (within the left half), the right one the first blank column after it. For a table across the
    // middle of the page these are the last blank column of the left half and the first of the right half;
    // a table wholly on one side of the middle keeps its columns too.
    int firstInk = 0;
    // A byte column counts as inked when more than three rows of the band have a non-zero byte in
    // it.
    while (firstInk < g.bytes && inkedRows(firstInk) <= 3)
        ++firstInk;
    for (int c = 0; c < split && c < firstInk; ++c)
        left = c;
    // With no inked column at all, the right margin falls at the middle.
    if (firstInk == g.bytes) {
        right = split;
    } else {
        for (int c = firstInk + 1; c < g.bytes; ++c)
            if (inkedRows(c) <= 3) {
                right = c;
                break;
            }
    }
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = pic.row(y);
        std::memset(row, 0, static_cast<size_t>(left));
        if (right < g.bytes) std::memset(row + right, 0, static_cast<size_t>(g.bytes - right));
    }
    // When the band starts below the page top, rows two inside its top and bottom are filled solid
    // across the margins to close the outline.
    if (top != 0) {
        for (int y : {top + 2, bottom - 2})
            if (y >= 0 && y < h)
                for (int c = left + 1; c < right; ++c)
                    pic.row(y)[c] = 255;
    }
    // A single set pixel in the byte column just inside each margin, on every band row, forms the
    // side rules.
    for (int y = top; y <= bottom; ++y) {
        if (left + 1 < g.bytes) pic.row(y)[left + 1] = 32;
        if (right - 1 >= 0 && right - 1 < g.bytes) pic.row(y)[right - 1] = 32;
    }
}

// The longest run of set entries with gaps of up to two bridged.
template <typename IsInk>
int LongestRun(int count, IsInk isInk) {
    // A run continues while i - last is at most 3, so gaps of up to two unset entries are bridged.
    // Set entries at 0, 1 and 4 make one run of 5, while set entries at 0 and 4 make two runs of
    // 1.
    int best = 0, start = -1, last = -1;
    for (int i = 0; i < count; ++i) {
        if (!isInk(i)) continue;
        if (start < 0 || i - last > 3) start = i;
        last = i;
        best = std::max(best, last - start + 1);
    }
    return best;
}

// Step 5's profiles: per pixel column the longest vertical run (at least 1.2 H), per row the longest
// horizontal run (at least 2 H), groups thinned.
void Profiles(const Picture& pic, const Geometry& g, int H, std::vector<int>& columns,
              std::vector<int>& rows) {
    // Pixels of a trailing partial byte are never profiled.
    const int usedWidth = g.bytes * 8;
    columns.assign(static_cast<size_t>(usedWidth), 0);
    rows.assign(static_cast<size_t>(g.height), 0);
    for (int x = 0; x < usedWidth; ++x) {
        const int run = LongestRun(g.height, [&](int y) { return PixelSet(pic.row(y), x); });
        columns[static_cast<size_t>(x)] = run < 1.2 * H ? 0 : run;
    }
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* row = pic.row(y);
        if (RowBlank(row, g.bytes)) continue;
        const int run = LongestRun(usedWidth, [&](int x) { return PixelSet(row, x); });
        rows[static_cast<size_t>(y)] = run < 2 * H ? 0 : run;
    }
    // Thinning leaves wide groups with one entry, so each stroke gives about one rule candidate.
    ThinProfileGroups(columns.data(), static_cast<int>(columns.size()));
    ThinProfileGroups(rows.data(), static_cast<int>(rows.size()));
}

// Step 5's stroke picture: the byte columns and rows that carry strokes, with their neighbourhood.
void KeepStrokes(const Picture& from, const Picture& to, const Geometry& g, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
    std::vector<char> keepColumn(static_cast<size_t>(g.bytes), 0), keepRow(static_cast<size_t>(g.height), 0);
    // A byte column is kept, with two byte columns on each side, when any of its eight pixel
    // columns has a vertical profile entry. A row is kept, with ten rows on each side, when its
    // horizontal profile is non-zero.
    for (int c = 0; c < g.bytes; ++c) {
        bool any = false;
        for (int bit = 0; bit < 8; ++bit)
            any = any || columns[static_cast<size_t>(c * 8 + bit)] != 0;
        if (any)
            for (int n = std::max(0, c - 2); n <= std::min(g.bytes - 1, c + 2); ++n)
                keepColumn[static_cast<size_t>(n)] = 1;
    }
    for (int y = 0; y < g.height; ++y)
        if (rows[static_cast<size_t>(y)])
            for (int n = std::max(0, y - 10); n <= std::min(g.height - 1, y + 10); ++n)
                keepRow[static_cast<size_t>(n)] = 1;
    // Kept rows are copied whole, other rows only in kept columns. Bytes that are not kept are
    // never written.
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = from.row(y);
        uint8_t* dst = to.row(y);
        if (keepRow[static_cast<size_t>(y)]) {
            std::memcpy(dst, src, static_cast<size_t>(g.bytes));
            continue;
        }
        for (int c = 0; c < g.bytes; ++c)
            if (keepColumn[static_cast<size_t>(c)]) dst[c] = src[c];
    }
}

// Step 6: one candidate per group of a profile, at its largest value.
int RulePositions(const std::vector<int>& profile, int minGap, int* positions) {
    // Each group of non-zero entries gives its first position of largest value. StoreRulePositions
    // then filters them, using minGap for the second one.
    std::vector<RuleCandidate> candidates;
    const int n = static_cast<int>(profile.size());
    for (int i = 0; i < n;) {
        if (!profile[static_cast<size_t>(i)]) {
            ++i;
            continue;
        }
        RuleCandidate best{i, profile[static_cast<size_t>(i)]};
        for (; i < n && profile[static_cast<size_t>(i)]; ++i)
            if (profile[static_cast<size_t>(i)] > best.strength) best = {i, profile[static_cast<size_t>(i)]};
        candidates.push_back(best);
    }
    return StoreRulePositions(candidates.data(), static_cast<int>(candidates.size()), minGap, positions);
}

// Step 7: the rules drawn where the stroke picture confirms them.
void DrawRules(const Picture& strokes, const Picture& rules, const Geometry& g, const int* xs, int nx,
               const int* ys, int ny) {
    for (int i = 0; i < nx; ++i) {
        const int x = xs[i], c = x / 8;
        if (c >= g.bytes) continue;
        // mid is c clamped one byte in from each edge, so the three-byte window stays inside the
        // row. The rule is marked in every row where any of the three bytes holds stroke ink.
        const int mid = std::clamp(c, 1, std::max(1, g.bytes - 2));
        const uint8_t mark = static_cast<uint8_t>(1u << (x % 8));
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* row = strokes.row(y);
            bool ink = false;
            for (int n = mid - 1; n <= mid + 1; ++n)
                ink = ink || (n >= 0 && n < g.bytes && row[n]);
            if (ink) rules.row(y)[c] |= mark;
        }
    }
    for (int j = 0; j < ny; ++j) {
        const int y = ys[j];
        if (y >= g.height) continue;
        // A horizontal rule is filled a whole byte at a time where any stroke row within 12 rows
        // of it has ink in that byte column.
        const int y0 = std::max(0, y - 12), y1 = std::min(g.height - 1, y + 12);
        for (int c = 0; c < g.bytes; ++c) {
            bool ink = false;
            for (int n = y0; n <= y1 && !ink; ++n)
                ink = strokes.row(n)[c] != 0;
            if (ink) rules.row(y)[c] = 255;
        }
    }
}

// Four arm values per crossing of vertical rule i and horizontal rule j, stored row by row along
// j. Zero means no segment.
class CrossingGrid {
  public:
    CrossingGrid(int nx, int ny) : nx_(nx), arms_(static_cast<size_t>(nx) * static_cast<size_t>(ny)) {}
    int16_t& at(int i, int j, Arm a) { return arms_[static_cast<size_t>(j) * nx_ + i][a]; }

  private:
    size_t nx_;
    std::vector<std::array<int16_t, 4>> arms_;
};

// Step 8: which rule segments between neighbouring crossings exist.
void MeasureArms(CrossingGrid& grid, const Picture& rules, const Geometry& g, const int* xs, int nx,
                 const int* ys, int ny) {
    // The first and last vertical rules always count, at their full distance. Inner ones need rule
    // ink in at least 40% of the rows between crossings, for example 40 of 100. Values are capped
    // to fit int16_t.
    const auto vertical = [&](int i, int ya, int yb) -> int16_t {
        const int distance = yb - ya, c = xs[i] / 8;
        if (i == 0 || i == nx - 1) return static_cast<int16_t>(std::min(distance, 32767));
        int count = 0;
        for (int y = ya; y < yb; ++y)
            count += c < g.bytes && rules.row(y)[c] != 0;
        return count >= 0.4 * distance ? static_cast<int16_t>(std::min(count, 32767)) : 0;
    };
    // Measured in byte columns. The outer horizontal rules always count. Inner ones need at least
    // one inked byte and 64% of the span, for example 32 of 50.
    const auto horizontal = [&](int j, int xa, int xb) -> int16_t {
        const int ca = xa / 8, cb = std::min(xb / 8, g.bytes), distance = cb - ca;
        if (j == 0 || j == ny - 1) return static_cast<int16_t>(std::min(xb - xa, 32767));
        int count = 0;
        for (int c = ca; c < cb; ++c)
            count += rules.row(ys[j])[c] != 0;
        return count > 0 && count >= 0.64 * distance ? static_cast<int16_t>(count) : 0;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            grid.at(i, j, kUp) = j > 0 ? vertical(i, ys[j - 1], ys[j]) : 0;
            grid.at(i, j, kDown) = j + 1 < ny ? vertical(i, ys[j], ys[j + 1]) : 0;
            grid.at(i, j, kLeft) = i > 0 ? horizontal(j, xs[i - 1], xs[i]) : 0;
            grid.at(i, j, kRight) = i + 1 < nx ? horizontal(j, xs[i], xs[i + 1]) : 0;
        }
}

struct GridCell {
    // Indices of the cell's left and top rules (m, g) and of its right and bottom rules (u, gb),
    // as MakeResult reads them.
    int m, g, u, gb;
};

// Step 9: the cell whose top-left crossing is (m, g), or false when it has no right or bottom side.
bool FindCell(CrossingGrid& grid, int nx, int ny, const int* xs, int m, int g, int minWidth, GridCell& cell) {
    // The right side is the first vertical rule with a down arm at row g that lies more than
    // minWidth pixels past xs[m]. The bottom is the first horizontal rule below g where that rule
    // has a left arm.
    int u = m + 1;
    while (u < nx && !(grid.at(u, g, kDown) && xs[u] - xs[m] > minWidth))
        ++u;
    if (u >= nx) return false;
    int gb = g + 1;
    while (gb < ny && !grid.at(u, gb, kLeft))
        ++gb;
    if (gb >= ny) return false;
    cell = {m, g, u, gb};
    // Crossings inside the cell are erased so that no later cell starts inside it. The outline's
    // arms become kUsedArm, which stays non-zero for neighbouring cells that share the side.
    for (int j = g + 1; j < gb; ++j)
        for (int i = m + 1; i < u; ++i)
            for (Arm a : {kUp, kRight, kDown, kLeft})
                grid.at(i, j, a) = 0;
    for (int i = m; i <= u; ++i) {
        if (i < u) grid.at(i, g, kRight) = grid.at(i, gb, kRight) = kUsedArm;
        if (i > m) grid.at(i, g, kLeft) = grid.at(i, gb, kLeft) = kUsedArm;
    }
    for (int j = g; j <= gb; ++j) {
        if (j < gb) grid.at(m, j, kDown) = grid.at(u, j, kDown) = kUsedArm;
        if (j > g) grid.at(m, j, kUp) = grid.at(u, j, kUp) = kUsedArm;
    }
    return true;
}

std::vector<GridCell> FindCells(CrossingGrid& grid, int nx, int ny, const int* xs, int minWidth) {
    std::vector<GridCell> cells;
    if (nx < 2 || ny < 2) return cells;
    GridCell cell{};
    // The first column is walked from top to bottom with minWidth -1, so any rule with a down arm
    // can be the right side. Each cell's bottom is the next start row, and a failure ends the
    // column.
    for (int g = 0; g < ny - 1;) {
        if (!FindCell(grid, nx, ny, xs, 0, g, -1, cell)) break;
        cells.push_back(cell);
        g = cell.gb;
    }
    // Other crossings start a cell only with both a right and a down arm. The last vertical rule
    // never starts one.
    for (int m = 1; m < nx - 1; ++m)
        for (int g = 0; g < ny - 1; ++g)
            if (grid.at(m, g, kRight) && grid.at(m, g, kDown) &&
                FindCell(grid, nx, ny, xs, m, g, minWidth, cell))
                cells.push_back(cell);
    return cells;
}

TableLayoutResult* MakeResult(const std::vector<GridCell>& cells, const int* xs, int nx, const int* ys,
                              int ny) {
    // calloc and malloc match the free calls in FreeTableLayout. At least one entry is allocated
    // even without cells, and coordinates are narrowed to int16_t.
    auto* result = static_cast<TableLayoutResult*>(std::calloc(1, sizeof(TableLayoutResult)));
    if (!result) return nullptr;
    result->verticalRules = nx;
    result->horizontalRules = ny;
    result->cellCount = static_cast<int>(cells.size());
    const size_t bytes = std::max<size_t>(1, cells.size()) * sizeof(int16_t[4]);
    result->pixelCells = static_cast<int16_t(*)[4]>(std::malloc(bytes));
    result->gridCells = static_cast<int16_t(*)[4]>(std::malloc(bytes));
    if (!result->pixelCells || !result->gridCells) {
        // The calloc left both arrays null, so freeing a partial result only releases what was
        // made.
        FreeTableLayout(result);
        return nullptr;
    }
    for (size_t k = 0; k < cells.size(); ++k) {
        const GridCell& c = cells[k];
        const int16_t pixel[4] = {static_cast<int16_t>(xs[c.m]), static_cast<int16_t>(ys[c.g]),
                                  static_cast<int16_t>(xs[c.u]), static_cast<int16_t>(ys[c.gb])};
        const int16_t gridded[4] = {static_cast<int16_t>(c.m), static_cast<int16_t>(c.g),
                                    static_cast<int16_t>(c.u), static_cast<int16_t>(c.gb)};
        std::memcpy(result->pixelCells[k], pixel, sizeof pixel);
        std::memcpy(result->gridCells[k], gridded, sizeof gridded);
    }
    return result;
}

}  // namespace

void FreeTableLayout(TableLayoutResult* result) {
    if (!result) return;
    std::free(result->pixelCells);
    std::free(result->gridCells);
    std::free(result);
}

void ThinProfileGroups(int* profile, int count) {
    for (int i = 0; i < count;) {
        // A group starts only at an entry from 1 to 249, though it may run on through larger ones.
        if (profile[i] == 0 || profile[i] >= 250) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < count && profile[i] != 0)
            ++i;
        const int k = i - start;
        const bool atEnd = i == count;
        // A group of 20 or more that ends before the array's end keeps only its first entry. At
        // the end, a group is thinned only when longer than 20, and a group of exactly 2 loses its
        // last entry.
        if (!atEnd && k >= 20) {
            std::fill(profile + start + 1, profile + i, 0);
        } else if (atEnd && k == 2) {
            profile[i - 1] = 0;
        } else if (atEnd && k > 20) {
            std::fill(profile + start + 1, profile + i, 0);
        }
    }
}

int StoreRulePositions(const RuleCandidate* candidates, int count, int minGap, int* positions) {
    // positions needs room for the stored rules plus the terminating 0, at most kMaxRules + 1.
    // Candidates at 10, 15, 40 and 50, the last strongest, with minGap 25 give 10 and 50. 15 lies
    // within minGap, 40 opens a rule, and 50 is within 19 of it and replaces it.
    int stored = 0, seen = 0, lastStrength = 0;
    for (int k = 0; k < count; ++k) {
        const RuleCandidate& c = candidates[k];
        if (c.position <= 0) continue;
        ++seen;
        if (seen == 1) {
            positions[stored++] = c.position;
            lastStrength = c.strength;
        } else if (seen == 2) {
            // The second candidate: kept only well clear of the first, else dropped.
            if (c.position - positions[0] >= minGap) {
                positions[stored++] = c.position;
                lastStrength = c.strength;
            }
        } else if (c.position - positions[stored - 1] > 19) {
            // Once 99 rules are stored, the loop ends and later candidates are ignored.
            if (stored == kMaxRules) break;
            positions[stored++] = c.position;
            lastStrength = c.strength;
        } else if (c.strength > lastStrength) {
            positions[stored - 1] = c.position;
            lastStrength = c.strength;
        }
    }
    positions[stored] = 0;
    return stored;
}

TableLayoutPtr TableLayout(const EngineApi& api, const KV_Image* image, BField* fields) {
    // A null image, no fields, or an image narrower than 8 pixels gives null.
    if (!image || !fields || !image->rows) return nullptr;
    const Geometry g{image->width, image->height, image->width / 8};
    if (g.bytes < 1 || g.height < 1) return nullptr;
    Picture page(api, g.width, g.height);
    if (!page.ok()) return nullptr;
    for (int y = 0; y < g.height; ++y)
        std::memcpy(page.row(y), image->rows[y], static_cast<size_t>(g.bytes));

    // FieldHeight corrects the fields before RemoveText reads them.
    const int H = FieldHeight(fields, g);
    Picture work(api, g.width, g.height);
    if (!work.ok()) return nullptr;
    RemoveText(page, work, fields, g);
    CutDarkBorder(work, fields, g);
    Frame(work, g);

    std::vector<int> columns, rows;
    Profiles(work, g, H, columns, rows);
    Picture strokes(api, g.width, g.height);
    if (!strokes.ok()) return nullptr;
    KeepStrokes(work, strokes, g, columns, rows);

    // The second pass places the rules from the stroke picture. The first pass only chose which
    // bytes to keep.
    Profiles(strokes, g, H, columns, rows);
    int xs[kMaxRules + 1] = {}, ys[kMaxRules + 1] = {};
    // Both directions take width / 64 as the least gap between the first two rules.
    const int nx = RulePositions(columns, g.width / 64, xs);
    const int ny = RulePositions(rows, g.width / 64, ys);

    Picture rules(api, g.width, g.height);
    if (!rules.ok()) return nullptr;
    DrawRules(strokes, rules, g, xs, nx, ys, ny);
    CrossingGrid grid(nx, ny);
    MeasureArms(grid, rules, g, xs, nx, ys, ny);
    const std::vector<GridCell> cells = FindCells(grid, nx, ny, xs, g.width / 64);
    // A failed MakeResult gives an empty pointer. The four pictures are freed as the function
    // returns.
    return TableLayoutPtr(MakeResult(cells, xs, nx, ys, ny));
}

}  // namespace velloc
