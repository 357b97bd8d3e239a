#pragma once

#include <optional>

namespace velloc {

// Size of one thumbnail cell.
struct ThumbCell {
    int width = 0;
    int height = 0;
    friend bool operator==(const ThumbCell&, const ThumbCell&) = default;
};

// The cell size for thumbnailNum n in a strip whose usable width is d (client width minus a visible
// vertical scroll bar). nullopt for an n outside 1..6: the strip keeps its previous size.
std::optional<ThumbCell> ThumbCellSize(int n, int usableWidth);

// Step flags.
inline constexpr int kStepBack = 256;
inline constexpr int kStepForward = 512;

// What a step does to the strip's selection.
struct StepOutcome {
    bool changed = false;      // false: the step did nothing at all
    long select = -1;          // the item to select afterwards (the others are deselected); -1: none
    bool moveCurrent = false;  // the current index becomes select
};
// A step from index (-1: the first selected item, firstSelected; -1 when nothing is selected) in a strip
// of count items. With nothing selected and index -1, item 0 gets selected and nothing else changes.
StepOutcome StepSelection(long count, long firstSelected, int flags, long index);
// The vertical scroll position that shows item target: target x limit / (count - 1), 0 below two items.
long StepScrollPosition(long target, long scrollLimit, long count);

// The first visible item estimated from the scroll position, where refresh rendering starts.
long FirstVisibleIndex(long scrollPosition, long scrollLimit, long count);

// What follows a deletion: the item that becomes current, is selected and is opened in the document.
struct DeleteFollowUp {
    bool act = false;  // false: the selection and the document stay as they are
    long open = -1;    // -1: the list counts as empty and the document shows nothing
};
// firstDeleted is the first selected index a before the deletion, remembered the index remembered for
// deletion, newCount the number of items left. The item after the deleted ones is preferred (it moved
// to a), else the last one left, before a; with none left the document is emptied.
DeleteFollowUp FollowUpAfterDelete(long firstDeleted, long remembered, long newCount);

// Whether the current index is the first / the last item (with no items: whether it is -1).
bool StripIsFirst(long current, long count);
bool StripIsLast(long current, long count);

}  // namespace velloc
