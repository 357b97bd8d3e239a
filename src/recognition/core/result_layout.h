#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kv_engine.h"
#include "table_layout.h"

namespace velloc {

// The engine's fields (no reading order, no lines) laid out into lines, cell texts and the table geometry
// that the word-processor and spreadsheet exports write. Texts are narrow, in the recognizer's code page;
// coordinates are engine-image pixels. Failures show their message box and give no text.

using FieldVector = std::vector<BField*>;

// Reading order: tops more than 30 apart decide, else the smaller left comes first.
bool ReadingOrderBefore(const BField& a, const BField& b);
void SortReadingOrder(FieldVector& fields);

// The lines of a vector in its order, as [begin, end) index ranges: a field more than 30 below the line's
// first field opens the next line.
struct LineRange {
    size_t begin;
    size_t end;
};
std::vector<LineRange> GroupLines(const FieldVector& fields);

// Spaces before a field: (left - reference) x 72 / table width, none when that is not positive.
int IndentSpaces(int left, int reference, int tableWidth);

// The texts of fields, lines and cells, built in buffers of the sizes the export uses (512 bytes for a
// field, 1024 for a line, 4096 for a cell, 2048 for the text above a table); longer texts are cut at a
// character boundary of the code page.
class TextLayout {
  public:
    TextLayout(int tableWidth, unsigned codePage) : tableWidth_(tableWidth), codePage_(codePage) {}

    // A field's text after its indentation spaces.
    std::optional<std::string> FieldString(const BField& field, int reference) const;
    // The line's fields, the first indented from cellLeft, each later one from the previous field's right.
    std::optional<std::string> LineString(const FieldVector& fields, LineRange line, int cellLeft) const;
    // The line texts of a vector in reading order, joined by "\r\n".
    std::optional<std::string> CellString(const FieldVector& fields, int cellLeft) const;
    // Cuts text to fit a buffer of `buffer` bytes (with its terminating zero).
    std::string Cut(std::string text, size_t buffer) const;

    int TableWidth() const { return tableWidth_; }

  private:
    int tableWidth_;
    unsigned codePage_;
};

// The fields with a text inside a cell's pixel rectangle (16 pixels of tolerance across, 8 down), in
// reading order.
FieldVector CellFields(BField* list, const int16_t cell[4]);

// The smallest rectangle holding every cell.
struct TableBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
};
TableBox TableBoxOf(const TableLayoutResult& table);

// Fields with a text wholly above the table (in reading order when there are several) and wholly below it
// (in list order).
FieldVector FieldsAbove(BField* list, const TableBox& box);
FieldVector FieldsBelow(BField* list, const TableBox& box);

// A field above the table is a centred title when its gaps to the table's sides differ by at most 36.
bool IsCentredTitle(const BField& field, const TableBox& box);
// The spaces before a title that is not centred: left gap x 72 / table width.
int TitleIndent(const BField& field, const TableBox& box);

// The x of each column rule: the first rule is the table's left; each later one the right side of the
// first cell ending on it, or the previous x when none does. Widths are the differences.
std::vector<int> ColumnWidths(const TableLayoutResult& table);
// Word-processor widths in points, summing to about 450: widths outside 0 ... 5000 become twice the mean,
// then scaled; 10 or less becomes 12.
std::vector<int> WordColumnWidths(const TableLayoutResult& table);
// Spreadsheet widths summing to 100.
std::vector<double> SheetColumnWidths(const TableLayoutResult& table);
// Spreadsheet row heights in points: 15 x the most lines of a one-row cell starting on the row, + 12.
std::vector<int> SheetRowHeights(const TableLayoutResult& table, BField* list);

// A merge of the word processor's cells, numbered as its Cell(row, column) numbers them at that moment
// (1-based): cells merged across columns before leave fewer cells in their row.
struct WordMerge {
    int row1, column1, row2, column2;
};
// The merges across columns, row by row, then the merges across rows.
std::vector<WordMerge> WordMerges(const TableLayoutResult& table);
// Where the word processor's numbering puts cell k once every merge is done.
struct WordCellAddress {
    int row, column;
};
WordCellAddress WordCellPosition(const TableLayoutResult& table, int k);

// A page has a table when the grid has rules both ways and at least two cells, the first with a right and
// bottom side.
bool HasTable(const TableLayoutResult* table);

// Fixed messages of the layout.
inline constexpr char16_t kMsgCellBuffer[] = u"stringingrid allocate memory failed!";
inline constexpr char16_t kMsgRowString[] = u"Failed to get row_string!";
inline constexpr char16_t kMsgLineString[] = u"Failed to get linestring!";
inline constexpr char16_t kMsgOnlyField[] = u"Failed to get BFieldstring!";
inline constexpr char16_t kMsgFirstField[] =
    u"Failed to get BFieldstring in the first BField while plinevector.size > 1!";
inline constexpr char16_t kMsgLaterField[] = u"Failed to get BFieldstring while plinevector.size > 1!";
inline constexpr char16_t kMsgFieldBuffer[] =
    u"Failed to allocate memory in the GetStringFromFirstBFieldInLine!";
inline constexpr char16_t kMsgCellText[] = u"Failed to get string in the gird!";
inline constexpr char16_t kMsgBelowText[] = u"Failed to get string behind table!";
inline constexpr char16_t kMsgTableLayout[] = u"TableLayout failed!";

}  // namespace velloc
