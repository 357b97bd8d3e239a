#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velloc {

// The spreadsheet program the export drives, in process: one workbook with one sheet and exactly the
// operations the export uses. SaveAs writes an .xlsx through libxlsxwriter into a temporary file in the
// target's folder, renamed over the target when complete. Texts are UTF-8.
class SheetDriver {
  public:
    void SetSheetName(const std::string& name) { sheetName_ = name; }
    // Merges the range between two cell references ("A1", "AB12"). False for a reference it cannot read.
    bool MergeRange(const std::string& from, const std::string& to);
    // Value of the cell at row and column (1-based).
    bool SetCellValue(int row, int column, const std::string& text);
    // Every cell: left aligned, text wrapped.
    void SetLeftAlignedWrapped(bool on) { leftWrapped_ = on; }
    // Column width in the spreadsheet's character units; row height in points (1-based).
    bool SetColumnWidth(int column, double width);
    bool SetRowHeight(int row, double points);

    bool SaveAs(const std::string& path);
    const std::string& ErrorText() const { return error_; }

  private:
    struct Range {
        int row1, column1, row2, column2;
    };
    std::string sheetName_ = "Sheet1";
    std::vector<Range> merges_;
    std::map<std::pair<int, int>, std::string> values_;
    std::map<int, double> widths_;
    std::map<int, double> heights_;
    bool leftWrapped_ = false;
    std::string error_;
};

// The reference of a cell: column 1 is "A", 26 "Z", 27 "AA", 702 "ZZ"; then the row number.
std::string CellReference(int column, int row);
// Reads a reference back into column and row (1-based). False when it is not one.
bool ParseCellReference(const std::string& reference, int& column, int& row);

}  // namespace velloc
