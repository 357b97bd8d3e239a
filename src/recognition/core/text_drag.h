#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velloc {

// The picture dragged from a recognised rectangle to the result view: its lines and its size. Qt-free; the
// window measures the lines with the result view's font.

inline constexpr size_t kDragMaxLines = 100;

// The text split at line feeds into at most kDragMaxLines lines (a carriage return stays with its line;
// the piece after the last line feed is a line too, empty when the text ends with one).
std::vector<std::u16string> DragLines(std::u16string_view text);

struct DragImageSize {
    int width = 0;
    int height = 0;
};

// (widest line + 5) x (lineHeight x (lines before the first empty one + 1) + 5), the lines of DragLines,
// each measured by width() without its carriage return.
DragImageSize MeasureDragImage(std::u16string_view text, const std::function<int(std::u16string_view)>& width,
                               int lineHeight);

}  // namespace velloc
