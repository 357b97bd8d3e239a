/*
 * Pure arithmetic for the thumbnail strip: cell sizes per thumbnail count, selection steps, the
 * mapping between scroll position and item index, and the follow-up after a deletion; nothing here
 * keeps state.
 */
#include "thumb_rules.h"

namespace velloc {

std::optional<ThumbCell> ThumbCellSize(int n, int d) {
    ThumbCell c;
    switch (n) {
        case 1:
            // Each case takes a fraction of the usable width and a fixed height ratio; with d 200,
            // n 3 gives 160 × 120 and n 6 gives 80 × 40.
            c.width = static_cast<int>(0.9 * d), c.height = 2 * c.width;
            break;
        case 2:
            c.width = static_cast<int>(0.9 * d), c.height = c.width;
            break;
        case 3:
            c.width = static_cast<int>(0.8 * d), c.height = (3 * c.width) >> 2;
            break;
        case 4:
            c.width = static_cast<int>(0.6 * d), c.height = (5 * c.width) >> 3;
            break;
        case 5:
            c.width = static_cast<int>(0.5 * d), c.height = (9 * c.width) >> 4;
            break;
        case 6:
            c.width = static_cast<int>(0.4 * d), c.height = (2 * c.width) >> 2;
            break;
        default:
            return std::nullopt;
    }
    return c;
}

StepOutcome StepSelection(long count, long firstSelected, int flags, long index) {
    StepOutcome out;
    if (index == -1) {
        index = firstSelected;
        if (index == -1) {
            out.changed = count > 0;
            out.select = count > 0 ? 0 : -1;
            return out;
        }
    }
    if (index < 0 || index >= count) return out;
    out.changed = true;  // every item gets deselected
    long target = -1;
    // Back wins when both flags are set; at the strip's edge target stays -1, so every item is
    // deselected and the current index stays.
    if ((flags & kStepBack) && index - 1 >= 0)
        target = index - 1;
    else if ((flags & kStepForward) && index + 1 < count)
        target = index + 1;
    out.select = target;
    out.moveCurrent = target >= 0;
    return out;
}

long StepScrollPosition(long target, long scrollLimit, long count) {
    if (count < 2) return 0;
    // With a limit of 100 and 5 items, target 2 gives 50.
    return target * scrollLimit / (count - 1);
}

long FirstVisibleIndex(long scrollPosition, long scrollLimit, long count) {
    if (scrollLimit <= 0 || count <= 0) return 0;
    // The inverse of StepScrollPosition, clamped to 0..count − 1: position 50 with a limit of 100
    // and 5 items gives item 2.
    const long v = scrollPosition * (count - 1) / scrollLimit;
    return v < 0 ? 0 : (v >= count ? count - 1 : v);
}

DeleteFollowUp FollowUpAfterDelete(long a, long remembered, long newCount) {
    DeleteFollowUp out;
    // Acts only when the first deleted index is the remembered one; with newCount 0, open becomes
    // -1.
    if (a != remembered || a < 0) return out;
    out.act = true;
    // The item after the deleted ones has moved to a; without one, the last item left comes before a.
    out.open = a < newCount ? a : newCount - 1;
    return out;
}

bool StripIsFirst(long current, long count) {
    return count == 0 ? current == -1 : current == 0;
}

bool StripIsLast(long current, long count) {
    return count == 0 ? current == -1 : current == count - 1;
}

}  // namespace velloc
