#pragma once

namespace velloc::menu_metrics {

// Sizes and colours of the flat owner-drawn menu. Qt-free; the menu style draws with them.
inline constexpr int kImageWidth = 16;
inline constexpr int kImageHeight = 16;
inline constexpr int kGap = 7;
inline constexpr int kImageColumn = kImageWidth + kGap;  // 23
inline constexpr int kTextIndent = 8;                    // text starts at column + 8 = 31
inline constexpr int kSeparatorHeight = 3;
// Extra room between the two parts of a text with a tab (command text and shortcut).
inline constexpr int kTabGap = 2 * kImageWidth;

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Each channel becomes trunc(c + f x (255 - c)).
Rgb Lighten(Rgb colour, double factor);
// Each channel becomes trunc(c - f x c).
Rgb Darken(Rgb colour, double factor);

// A separator is 0 x 3. An item is (text width + 31) wide; with a tab the text width is the width of
// both parts plus kTabGap and the 16 pixels the shortcut ends short of the edge. Its height is the larger
// of the menu-bar height and 23.
Size MeasureItem(bool separator, int textWidth, int menuBarHeight);
Size MeasureTabbedItem(int leftWidth, int rightWidth, int menuBarHeight);

// The image column of an item: its left edge, 23 wide, full height.
Rect ImageColumn(Rect item);
// Top-left of a 16 x 16 image centred in the column: (left + 4, top + trunc((height - 16 + 1) / 2)).
Point ImageOrigin(Rect item);
// The box of a checked item without an image: the column inset by 1 at left, top and bottom, ending 2
// pixels before the column's right edge.
Rect CheckBox(Rect item);
// Where the check mark's corner goes: the box's centre minus 3 in each direction (minus 0 when the box
// is less than 6 wide or high).
Point MarkCorner(Rect box);
// The text: from left + 31 to the right edge.
Rect TextRect(Rect item);
// The part after a tab is right-aligned in the text rectangle with its right edge moved left by 16.
Rect ShortcutRect(Rect item);
// The etched separator line: starts 7 pixels right of the column, at the vertical middle.
Rect SeparatorLine(Rect item);

struct Colours {
    Rgb background;     // item background
    Rgb column;         // image column
    Rgb selectedFill;   // selected item fill
    Rgb selectedFrame;  // selected item frame and checked box frame
    Rgb checkedBox;     // checked box, item not selected
    Rgb checkedBoxSelected;
    Rgb text;
    Rgb disabledText;          // not selected
    Rgb disabledTextSelected;  // selected
};
// The flat style's colours from the system colours (window, highlight, menu text, grey text).
Colours FlatColours(Rgb window, Rgb highlight, Rgb menuText, Rgb grayText);

}  // namespace velloc::menu_metrics
