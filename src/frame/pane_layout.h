#pragma once

#include <utility>

namespace velloc {

// Ideal size and minimum of one splitter row or column. A pane that would get less than its minimum is
// collapsed to nothing.
struct PaneInfo {
    int ideal = 0;
    int minimum = 0;
};

// Pane arithmetic of the main frame's work area. Qt-free; used by CMainFrame on the UI thread.
namespace pane_layout {

inline constexpr int kMinimum = 10;
inline constexpr int kRelayoutBase = 615;

// Ideal width of the work area (outer column 0) for a client area W wide: W x 21 / 22.
constexpr int WorkAreaWidth(int clientWidth) {
    return clientWidth * 21 / 22;
}
// Ideal width of the thumbnail column at creation: W - g + 300 (the last column takes what remains).
constexpr int ThumbnailColumnIdeal(int clientWidth) {
    return clientWidth - WorkAreaWidth(clientWidth) + 300;
}
// Work-area width after a thumbnail-count change, h the thumbnail strip's height:
// 615 + trunc(4 x (h - 10) / 9).
constexpr int RelayoutWidth(int stripHeight) {
    return kRelayoutBase + 4 * (stripHeight - 10) / 9;
}
// The result row's upper pane when results open: half the client height, minimum 10.
constexpr PaneInfo ResultOpenRow(int clientHeight) {
    return {clientHeight / 2, kMinimum};
}
// The upper pane in video mode: twice the client height, which pushes the result row out of sight.
constexpr PaneInfo VideoModeRow(int clientHeight) {
    return {2 * clientHeight, kMinimum};
}

// Splits `total` pixels between two panes separated by a bar `bar` pixels wide. The first pane gets its
// ideal size (at most what there is); a first pane below its minimum is collapsed, and a second pane that
// would be below `secondMinimum` is collapsed with the first taking everything.
std::pair<int, int> Split(int total, int bar, PaneInfo first, int secondMinimum = kMinimum);

}  // namespace pane_layout
}  // namespace velloc
