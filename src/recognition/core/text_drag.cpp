/*
 * Splits dragged text into lines and sizes the drag picture from them: MeasureDragImage takes the
 * lines of DragLines and measures each through the caller's width function, so no font code is
 * needed here.
 */
#include "text_drag.h"

#include <algorithm>

namespace velloc {

std::vector<std::u16string> DragLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    size_t start = 0;
    // The line limit is checked before each split, so text past the hundredth line feed is
    // dropped; "a\nb\n" gives "a", "b" and "".
    while (lines.size() < kDragMaxLines) {
        const size_t feed = text.find(u'\n', start);
        if (feed == std::u16string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return lines;
}

DragImageSize MeasureDragImage(std::u16string_view text, const std::function<int(std::u16string_view)>& width,
                               int lineHeight) {
    const std::vector<std::u16string> lines = DragLines(text);
    int widest = 0;
    for (std::u16string_view line : lines) {
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        widest = std::max(widest, width(line));
    }
    const auto firstEmpty = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.empty(); });
    // Only lines before the first empty one add height: lines "ab", "", "cd" give before = 1 and a
    // height of 2 x lineHeight + 5, while width still covers every line.
    const int before = static_cast<int>(firstEmpty - lines.begin());
    return DragImageSize{widest + 5, lineHeight * (before + 1) + 5};
}

}  // namespace velloc
