/*
 * Collects one sheet's merges, cell values, column widths and row heights in memory. On SaveAs it
 * replays them through libxlsxwriter into a temporary file, which is then renamed over the target.
 * Cell references are converted between letter-and-number form and 1-based numbers, so merges can
 * be given as "A1"-style ranges.
 */
#include "sheet_driver.h"

#include <xlsxwriter.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velloc {

std::string CellReference(int column, int row) {
    char buffer[32];
    // Columns 1 to 26 take one letter and later ones two: column 28 gives 27/26-1 = 0, 'A', and
    // 27%26 = 1, 'B', so "AB"; column 702 gives "ZZ".
    if (column < 27) {
        std::snprintf(buffer, sizeof buffer, "%c%d", 'A' + (column - 1) % 26, row);
    } else {
        std::snprintf(buffer, sizeof buffer, "%c%c%d", 'A' + (column - 1) / 26 - 1, 'A' + (column - 1) % 26,
                      row);
    }
    return buffer;
}

bool ParseCellReference(const std::string& reference, int& column, int& row) {
    size_t i = 0;
    column = 0;
    // At most two upper-case letters are read: "AB12" gives 1*26+2 = 28 and row 12, while "ABC1",
    // lower case or a missing row all fail.
    while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 2)
        column = column * 26 + (reference[i++] - 'A' + 1);
    if (i == 0 || i == reference.size()) return false;
    row = 0;
    for (; i < reference.size(); ++i) {
        // Checking the row against a million before each multiplication keeps it from overflowing
        // int; row 0 is rejected below.
        if (reference[i] < '0' || reference[i] > '9' || row > 1000000) return false;
        row = row * 10 + (reference[i] - '0');
    }
    return row >= 1;
}

bool SheetDriver::MergeRange(const std::string& from, const std::string& to) {
    Range r{};
    if (!ParseCellReference(from, r.column1, r.row1) || !ParseCellReference(to, r.column2, r.row2))
        return false;
    merges_.push_back(r);
    return true;
}

bool SheetDriver::SetCellValue(int row, int column, const std::string& text) {
    if (row < 1 || column < 1) return false;
    // A second value for the same cell replaces the first.
    values_[{row, column}] = text;
    return true;
}

bool SheetDriver::SetColumnWidth(int column, double width) {
    if (column < 1 || width < 0) return false;
    widths_[column] = width;
    return true;
}

bool SheetDriver::SetRowHeight(int row, double points) {
    if (row < 1 || points < 0) return false;
    heights_[row] = points;
    return true;
}

bool SheetDriver::SaveAs(const std::string& path) {
    error_.clear();
    // libxlsxwriter writes to a file name: a fresh name beside the target, renamed over it when complete.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The finished file gets the permissions a newly created one would have.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // The descriptor is closed because libxlsxwriter opens the file again by its name.
    close(fd);
    lxw_workbook* book = workbook_new(temp.c_str());
    lxw_worksheet* sheet = book ? workbook_add_worksheet(book, sheetName_.c_str()) : nullptr;
    if (!sheet) {
        if (book) workbook_close(book);
        std::remove(temp.c_str());
        error_ = "cannot make the workbook";
        return false;
    }
    // One format carries the alignment, wrapping and border, and is given to every column, row,
    // merged range and value.
    lxw_format* format = workbook_add_format(book);
    if (leftWrapped_) {
        format_set_align(format, LXW_ALIGN_LEFT);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(format);
    }
    // Thin borders show the table and its merged cells on screen and on paper; printed one page wide.
    format_set_border(format, LXW_BORDER_THIN);
    worksheet_fit_to_pages(sheet, 1, 0);
    for (const auto& [column, width] : widths_)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1),
                             width, format);
    for (const auto& [row, height] : heights_)
        worksheet_set_row(sheet, static_cast<lxw_row_t>(row - 1), height, format);
    // A merged range shows its top-left cell's value, or an empty string when none was set.
    for (const Range& r : merges_) {
        const auto at = values_.find({r.row1, r.column1});
        worksheet_merge_range(sheet, static_cast<lxw_row_t>(r.row1 - 1),
                              static_cast<lxw_col_t>(r.column1 - 1), static_cast<lxw_row_t>(r.row2 - 1),
                              static_cast<lxw_col_t>(r.column2 - 1),
                              at == values_.end() ? "" : at->second.c_str(), format);
    }
    for (const auto& [cell, text] : values_)
        worksheet_write_string(sheet, static_cast<lxw_row_t>(cell.first - 1),
                               static_cast<lxw_col_t>(cell.second - 1), text.c_str(), format);
    // workbook_close writes the file and frees the workbook whether or not it succeeds.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        std::remove(temp.c_str());
        error_ = std::string("cannot write ") + path + ": " + lxw_strerror(result);
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace velloc
