/*
 * Splits a splitter's length between two panes, collapsing a pane below its minimum; 100 with bar
 * 4 and ideal 95 leaves 1, so {100, 0}.
 */
#include "pane_layout.h"

#include <algorithm>

namespace velloc::pane_layout {

std::pair<int, int> Split(int total, int bar, PaneInfo first, int secondMinimum) {
    total = std::max(total, 0);
    int a = std::clamp(first.ideal, 0, total);
    if (a < first.minimum) a = 0;
    int b = total - a - (a > 0 ? bar : 0);
    if (b < secondMinimum) return {total, 0};
    return {a, b};
}

}  // namespace velloc::pane_layout
