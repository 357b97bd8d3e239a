/*
 * Computes the flat owner-drawn menu's item sizes, the rectangles each part of an item is drawn
 * in, and its colours, from plain integer geometry and RGB values.
 */
#include "menu_metrics.h"

#include <algorithm>

namespace velloc::menu_metrics {
namespace {

// Truncates toward zero: c = 100 and f = 0.5 give trunc(100 + 77.5) = 177, and factor 1 gives 255.
int LightenChannel(int c, double f) {
    return static_cast<int>(c + f * (255 - c));
}
int DarkenChannel(int c, double f) {
    return static_cast<int>(c - f * c);
}

}  // namespace

Rgb Lighten(Rgb colour, double factor) {
    return {LightenChannel(colour.r, factor), LightenChannel(colour.g, factor),
            LightenChannel(colour.b, factor)};
}

Rgb Darken(Rgb colour, double factor) {
    return {DarkenChannel(colour.r, factor), DarkenChannel(colour.g, factor),
            DarkenChannel(colour.b, factor)};
}

Size MeasureItem(bool separator, int textWidth, int menuBarHeight) {
    if (separator) return {0, kSeparatorHeight};
    // Width adds 16 + 7 + 8 = 31 to the text, and height is at least 23: text 50 with a 20-pixel
    // bar gives 81 x 23.
    return {textWidth + kImageWidth + kGap + kTextIndent, std::max(menuBarHeight, kImageHeight + kGap)};
}

Size MeasureTabbedItem(int leftWidth, int rightWidth, int menuBarHeight) {
    // The shortcut ends 16 short of the edge, so those 16 count as text: parts 40 and 30 give 40 +
    // 32 + 30 + 16 = 118, an item 149 wide.
    return MeasureItem(false, leftWidth + kTabGap + rightWidth + kImageWidth, menuBarHeight);
}

Rect ImageColumn(Rect item) {
    return {item.left, item.top, item.left + kImageColumn, item.bottom};
}

Point ImageOrigin(Rect item) {
    // The +1 rounds the centring offset up: (23 - 16 + 1) / 2 = 4.
    return {item.left + (kImageColumn - kImageWidth + 1) / 2,
            item.top + (item.Height() - kImageHeight + 1) / 2};
}

Rect CheckBox(Rect item) {
    return {item.left + 1, item.top + 1, item.left + kImageColumn - 2, item.bottom - 1};
}

Point MarkCorner(Rect box) {
    // A box under 6 pixels in either direction uses its exact centre.
    const int inset = (box.Width() < 6 || box.Height() < 6) ? 0 : 3;
    return {box.left + box.Width() / 2 - inset, box.top + box.Height() / 2 - inset};
}

Rect TextRect(Rect item) {
    return {item.left + kImageColumn + kTextIndent, item.top, item.right, item.bottom};
}

Rect ShortcutRect(Rect item) {
    Rect r = TextRect(item);
    r.right -= kImageWidth;
    return r;
}

Rect SeparatorLine(Rect item) {
    return {item.left + kImageColumn + kGap, item.top + item.Height() / 2, item.right, item.bottom};
}

Colours FlatColours(Rgb window, Rgb highlight, Rgb menuText, Rgb grayText) {
    Colours c;
    c.background = Darken(window, 0.02);
    // The column tint ignores the system colours: (75, 178, 237) lightened by 0.25 gives (120,
    // 197, 241).
    c.column = Lighten(Rgb{75, 178, 237}, 0.25);
    c.selectedFill = Lighten(highlight, 0.85);
    c.selectedFrame = highlight;
    c.checkedBox = Lighten(highlight, 0.85);
    c.checkedBoxSelected = Lighten(highlight, 0.55);
    c.text = menuText;
    c.disabledText = Lighten(grayText, 0.4);
    c.disabledTextSelected = grayText;
    return c;
}

}  // namespace velloc::menu_metrics
