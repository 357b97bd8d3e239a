/*
 * Turns the engine's unordered field list into reading order, lines and size-limited narrow
 * strings, and derives from a TableLayoutResult the table geometry that the exports write: column
 * widths, row heights and the word processor's cell numbering. Text is built in three steps,
 * FieldString to LineString to CellString. Each step cuts its result to its buffer at a character
 * boundary of the code page. A failure shows a fixed message and gives nullopt, and each caller up
 * the chain then shows its own message. Grid cells hold rule indices as [left, top, right,
 * bottom], and pixel cells hold the same rules' coordinates.
 */
#include "result_layout.h"

#include <algorithm>
#include <new>

#include "code_page.h"
#include "message_sink.h"

namespace velloc {
namespace {

// Tops within 30 pixels of each other count as one line, both in the sort and in GroupLines.
constexpr int kSameLine = 30;
// Each size includes the terminating zero, so Cut keeps at most 511, 1023 and 4095 bytes.
constexpr size_t kFieldBuffer = 512;
constexpr size_t kLineBuffer = 1024;
constexpr size_t kCellBuffer = 4096;

// Length of the character starting at text[i] in a code page (double-byte pages and UTF-8 know theirs).
size_t CharLength(const std::string& text, size_t i, unsigned codePage) {
    // The lead byte alone gives the length. In the double-byte pages a lead in the listed ranges
    // starts a pair. The default branch reads UTF-8 lead bytes, and a stray continuation byte
    // (0x80..0xBF) counts as one.
    const auto b = static_cast<unsigned char>(text[i]);
    switch (codePage) {
        case kCodePageChinese:
        case kCodePageTraditional:
            return b >= 0x81 && b <= 0xFE ? 2 : 1;
        case kCodePageJapanese:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
        case kCodePageWestern:
            return 1;
        default:
            if (b >= 0xF0) return 4;
            if (b >= 0xE0) return 3;
            if (b >= 0xC0) return 2;
            return 1;
    }
}

void ShowFixed(const char16_t* text) {
    ShowMessage(text);
}

// Counts the lines of cell k as GroupLines groups them. It uses the same 16/8-pixel tolerance as
// CellFields but keeps the fields in list order, without sorting.
int CellLines(const TableLayoutResult& table, int k, BField* list) {
    const int16_t* c = table.pixelCells[k];
    FieldVector fields;
    for (BField* f = list; f; f = f->next)
        if (f->text && c[0] < f->left + 16 && c[1] < f->top + 8 && f->right - 16 < c[2] &&
            f->bottom - 8 < c[3])
            fields.push_back(f);
    return static_cast<int>(GroupLines(fields).size());
}

// The pieces of grid row r that the word processor merges across columns, by left rule: every cell spanning
// more than one column that covers the row.
std::vector<int> PiecesOfRow(const TableLayoutResult& table, int r) {
    std::vector<int> pieces;
    for (int k = 0; k < table.cellCount; ++k) {
        const int16_t* g = table.gridCells[k];
        if (g[2] - g[0] > 1 && g[1] <= r && r < g[3]) pieces.push_back(k);
    }
    // Sorted by left grid column so that WordMerges can subtract, for each piece, the columns
    // already merged away to its left.
    std::sort(pieces.begin(), pieces.end(),
              [&](int a, int b) { return table.gridCells[a][0] < table.gridCells[b][0]; });
    return pieces;
}

// The columns that merges across columns removed left of grid column `left` in grid row r.
int ShiftLeftOf(const TableLayoutResult& table, int r, int left) {
    // Only pieces ending at or before `left` count, each removing its span minus one. For example,
    // a piece over grid columns 0..3 gives 2 for a cell starting at column 3.
    int s = 0;
    for (int k : PiecesOfRow(table, r)) {
        const int16_t* g = table.gridCells[k];
        if (g[2] <= left) s += g[2] - g[0] - 1;
    }
    return s;
}

}  // namespace

bool ReadingOrderBefore(const BField& a, const BField& b) {
    // Tops 100 and 125 are one line, so the left decides. Tops 100 and 131 differ by 31, so the
    // higher field comes first.
    if (std::abs(a.top - b.top) > kSameLine) return a.top < b.top;
    return a.left < b.left;
}

void SortReadingOrder(FieldVector& fields) {
    // The order is not a strict weak order (tops 20 apart may each be within 30 of a third field), which a
    // plain sort is not safe with; a merge sort puts them in a definite order whatever it is given.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const BField* a, const BField* b) { return ReadingOrderBefore(*a, *b); });
}

std::vector<LineRange> GroupLines(const FieldVector& fields) {
    std::vector<LineRange> lines;
    int reference = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The reference is the top of the line's first field, not of the previous field. For
        // example, tops 10, 25 and 45 give [0,2) and [2,3), because 45 - 10 = 35. Each line opens
        // with end = size and is closed when the next one opens. Empty input gives no lines.
        if (lines.empty() || fields[i]->top - reference > kSameLine) {
            if (!lines.empty()) lines.back().end = i;
            lines.push_back({i, fields.size()});
            reference = fields[i]->top;
        }
    }
    return lines;
}

int IndentSpaces(int left, int reference, int tableWidth) {
    if (tableWidth <= 0) return 0;
    // 72 spaces stand for the whole table width. For example, left 250, reference 50 and width 600
    // give 200 * 72 / 600 = 24 spaces.
    const int n = (left - reference) * 72 / tableWidth;
    return n > 0 ? n : 0;
}

std::string TextLayout::Cut(std::string text, size_t buffer) const {
    const size_t room = buffer - 1;
    if (text.size() <= room) return text;
    // Whole characters are walked from the start, stopping before one that would pass room. With
    // room 511 and a two-byte character at 510, 510 bytes are kept and the pair is not split.
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = CharLength(text, i, codePage_);
        if (i + n > room) break;
        i += n;
    }
    text.resize(i);
    return text;
}

std::optional<std::string> TextLayout::FieldString(const BField& field, int reference) const {
    // A field without text gives nullopt without a message, and LineString then shows the message
    // that matches the field's place.
    if (!field.text) return std::nullopt;
    try {
        std::string text(static_cast<size_t>(IndentSpaces(field.left, reference, tableWidth_)), ' ');
        text += field.text;
        return Cut(std::move(text), kFieldBuffer);
    } catch (const std::bad_alloc&) {
        ShowFixed(kMsgFieldBuffer);
        return std::nullopt;
    }
}

std::optional<std::string> TextLayout::LineString(const FieldVector& fields, LineRange line,
                                                  int cellLeft) const {
    try {
        std::string text;
        const bool single = line.end - line.begin == 1;
        for (size_t i = line.begin; i < line.end; ++i) {
            // The first field is indented from the cell's left and each later one from the
            // previous field's right. Gaps between fields thus become spaces at the same
            // 72-per-table-width scale.
            const int reference = i == line.begin ? cellLeft : fields[i - 1]->right;
            const std::optional<std::string> piece = FieldString(*fields[i], reference);
            if (!piece) {
                // The message tells apart a one-field line, the first of several fields and a
                // later field.
                ShowFixed(single ? kMsgOnlyField : i == line.begin ? kMsgFirstField : kMsgLaterField);
                return std::nullopt;
            }
            text += *piece;
        }
        return Cut(std::move(text), kLineBuffer);
    } catch (const std::bad_alloc&) {
        ShowFixed(kMsgLineString);
        return std::nullopt;
    }
}

std::optional<std::string> TextLayout::CellString(const FieldVector& fields, int cellLeft) const {
    try {
        std::string text;
        const std::vector<LineRange> lines = GroupLines(fields);
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::optional<std::string> line = LineString(fields, lines[l], cellLeft);
            if (!line) {
                ShowFixed(kMsgRowString);
                return std::nullopt;
            }
            // "\r\n" goes between lines only, never after the last one.
            if (l) text += "\r\n";
            text += *line;
        }
        return Cut(std::move(text), kCellBuffer);
    } catch (const std::bad_alloc&) {
        ShowFixed(kMsgCellBuffer);
        return std::nullopt;
    }
}

FieldVector CellFields(BField* list, const int16_t cell[4]) {
    FieldVector fields;
    for (BField* f = list; f; f = f->next)
        if (f->text && cell[0] < f->left + 16 && cell[1] < f->top + 8 && f->right - 16 < cell[2] &&
            f->bottom - 8 < cell[3])
            fields.push_back(f);
    SortReadingOrder(fields);
    return fields;
}

TableBox TableBoxOf(const TableLayoutResult& table) {
    TableBox box;
    for (int k = 0; k < table.cellCount; ++k) {
        const int16_t* c = table.pixelCells[k];
        // The first cell seeds the box. With no cells the box stays at zero.
        if (k == 0) box = {c[0], c[1], c[2], c[3]};
        box.left = std::min<int>(box.left, c[0]);
        box.top = std::min<int>(box.top, c[1]);
        box.right = std::max<int>(box.right, c[2]);
        box.bottom = std::max<int>(box.bottom, c[3]);
    }
    return box;
}

FieldVector FieldsAbove(BField* list, const TableBox& box) {
    FieldVector fields;
    for (BField* f = list; f; f = f->next)
        if (f->text && f->bottom < box.top) fields.push_back(f);
    // One field or none is already in order, so the sort is skipped.
    if (fields.size() >= 2) SortReadingOrder(fields);
    return fields;
}

FieldVector FieldsBelow(BField* list, const TableBox& box) {
    FieldVector fields;
    for (BField* f = list; f; f = f->next)
        if (f->text && f->top > box.bottom) fields.push_back(f);
    return fields;
}

bool IsCentredTitle(const BField& field, const TableBox& box) {
    const int leftGap = field.left - box.left, rightGap = box.right - field.right;
    // Table 100..700 and field 290..500 give gaps 190 and 200, which differ by 10, so the field is
    // centred.
    return std::abs(leftGap - rightGap) <= 36;
}

int TitleIndent(const BField& field, const TableBox& box) {
    return IndentSpaces(field.left, box.left, box.Width());
}

std::vector<int> ColumnWidths(const TableLayoutResult& table) {
    // Fewer than two vertical rules give no columns. The first cell in cell order whose right grid
    // index is the rule supplies that rule's x. When no cell ends on a rule, the previous x
    // repeats and the column's width is 0.
    const int columns = table.verticalRules - 1;
    if (columns <= 0) return {};
    std::vector<int> x(static_cast<size_t>(columns) + 1, TableBoxOf(table).left);
    for (int line = 1; line <= columns; ++line) {
        x[static_cast<size_t>(line)] = x[static_cast<size_t>(line) - 1];
        for (int k = 0; k < table.cellCount; ++k)
            if (table.gridCells[k][2] == line) {
                x[static_cast<size_t>(line)] = table.pixelCells[k][2];
                break;
            }
    }
    std::vector<int> widths(static_cast<size_t>(columns));
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = x[c + 1] - x[c];
    return widths;
}

std::vector<int> WordColumnWidths(const TableLayoutResult& table) {
    std::vector<int> widths = ColumnWidths(table);
    if (widths.empty()) return widths;
    long sum = 0;
    for (int w : widths)
        sum += w;
    // The mean of the raw widths; negative widths and widths over 5000 are replaced by twice it.
    const int mean = static_cast<int>(sum / static_cast<long>(widths.size()));
    sum = 0;
    for (int& w : widths) {
        if (w < 0 || w > 5000) w = 2 * mean;
        sum += w;
    }
    // A table whose widths add up to nothing gets even columns rather than a division by zero.
    if (sum <= 0) {
        std::fill(widths.begin(), widths.end(), std::max(12, 450 / static_cast<int>(widths.size())));
        return widths;
    }
    // Scales the widths to a total of about 450. For example, 300 and 600 give a factor of 0.5, so
    // 150 and 300. A result truncated to 10 or less is raised to 12, so the total may pass 450.
    const float factor = 450.0f / static_cast<float>(sum);
    for (int& w : widths) {
        w = static_cast<int>(static_cast<float>(w) * factor);
        if (w <= 10) w = 12;
    }
    return widths;
}

std::vector<double> SheetColumnWidths(const TableLayoutResult& table) {
    const std::vector<int> raw = ColumnWidths(table);
    long sum = 0;
    for (int w : raw)
        sum += w;
    std::vector<double> widths;
    for (int w : raw)
        widths.push_back(sum > 0 ? w * 100.0 / static_cast<double>(sum)
                                 : 100.0 / static_cast<double>(raw.size()));
    return widths;
}

std::vector<int> SheetRowHeights(const TableLayoutResult& table, BField* list) {
    const int rows = std::max(0, table.horizontalRules - 1);
    std::vector<int> most(static_cast<size_t>(rows), 0);
    for (int k = 0; k < table.cellCount; ++k) {
        const int16_t* g = table.gridCells[k];
        // Only cells one grid row high whose top row is in range count. A row with no such cell
        // keeps 0 lines and gets 12 points, while a row whose fullest cell has 3 lines gets 57.
        if (g[3] - g[1] != 1 || g[1] < 0 || g[1] >= rows) continue;
        most[static_cast<size_t>(g[1])] =
            std::max(most[static_cast<size_t>(g[1])], CellLines(table, k, list));
    }
    std::vector<int> heights;
    for (int n : most)
        heights.push_back(15 * n + 12);
    return heights;
}

std::vector<WordMerge> WordMerges(const TableLayoutResult& table) {
    std::vector<WordMerge> merges;
    for (int r = 0; r < table.horizontalRules - 1; ++r) {
        int s = 0;
        for (int k : PiecesOfRow(table, r)) {
            const int16_t* g = table.gridCells[k];
            // Pieces over grid columns 0..3 and 4..6 give word columns 1..3 and then 3..4. The
            // first merge removes 2 columns, so grid column 4 has become word column 3.
            merges.push_back({r + 1, g[0] + 1 - s, r + 1, g[2] - s});
            s += g[2] - g[0] - 1;
        }
    }
    // Merges across rows come after every merge across columns. The merge runs from the cell's top
    // row to word row g[3], which is the last row it covers.
    for (int k = 0; k < table.cellCount; ++k) {
        const int16_t* g = table.gridCells[k];
        if (g[3] - g[1] <= 1) continue;
        // The bottom cell is numbered in its own row: merges across columns left of it may differ there.
        merges.push_back({g[1] + 1, g[0] + 1 - ShiftLeftOf(table, g[1], g[0]), g[3],
                          g[0] + 1 - ShiftLeftOf(table, g[3] - 1, g[0])});
    }
    return merges;
}

WordCellAddress WordCellPosition(const TableLayoutResult& table, int k) {
    const int16_t* g = table.gridCells[k];
    // Rows are never renumbered by merges, so only the column needs the shift of the merges left
    // of the cell in its top row.
    return {g[1] + 1, g[0] + 1 - ShiftLeftOf(table, g[1], g[0])};
}

bool HasTable(const TableLayoutResult* table) {
    // A null pointer gives false before any member is read.
    return table && table->verticalRules != 0 && table->horizontalRules != 0 && table->cellCount >= 2 &&
           table->pixelCells[0][2] != 0 && table->pixelCells[0][3] != 0;
}

}  // namespace velloc
