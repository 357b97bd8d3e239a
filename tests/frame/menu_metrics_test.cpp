#include "menu_metrics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include "trim_menu_style.h"

namespace velloc {
namespace {

namespace mm = menu_metrics;

TEST(MenuMetrics, ItemSizes) {
    struct Row {
        bool separator;
        int text, bar;
        mm::Size expected;
    };
    for (const Row& row : std::vector<Row>{{false, 20, 19, {51, 23}},
                                           {false, 20, 22, {51, 23}},
                                           {false, 20, 26, {51, 26}},
                                           {false, 0, 0, {31, 23}},
                                           {true, 200, 40, {0, 3}}})
        EXPECT_EQ(mm::MeasureItem(row.separator, row.text, row.bar), row.expected)
            << row.text << " " << row.bar;
    // Both parts of a tabbed text, the gap between them and the 16 pixels the shortcut stops short.
    EXPECT_EQ(mm::MeasureTabbedItem(20, 10, 19), (mm::Size{20 + 10 + mm::kTabGap + 16 + 31, 23}));
}

TEST(MenuMetrics, Geometry) {
    const mm::Rect item{10, 100, 210, 123};
    EXPECT_EQ(mm::ImageColumn(item), (mm::Rect{10, 100, 33, 123}));
    EXPECT_EQ(mm::ImageOrigin(item), (mm::Point{14, 104}));
    EXPECT_EQ(mm::ImageOrigin(mm::Rect{0, 0, 100, 30}), (mm::Point{4, 7}));
    EXPECT_EQ(mm::CheckBox(item), (mm::Rect{11, 101, 31, 122}));
    EXPECT_EQ(mm::TextRect(item), (mm::Rect{41, 100, 210, 123}));
    EXPECT_EQ(mm::ShortcutRect(item).right, 194);
    EXPECT_EQ(mm::SeparatorLine(mm::Rect{0, 0, 100, 3}), (mm::Rect{30, 1, 100, 3}));
    // The mark sits 3 pixels up and left of the box's centre, or at the centre in a tiny box.
    EXPECT_EQ(mm::MarkCorner(mm::Rect{11, 101, 31, 122}), (mm::Point{18, 108}));
    EXPECT_EQ(mm::MarkCorner(mm::Rect{0, 0, 5, 20}), (mm::Point{2, 10}));
}

TEST(MenuMetrics, Colours) {
    EXPECT_EQ(mm::Lighten({75, 178, 237}, 0.25), (mm::Rgb{120, 197, 241}));
    EXPECT_EQ(mm::Darken({255, 255, 255}, 0.02), (mm::Rgb{249, 249, 249}));
    EXPECT_EQ(mm::Lighten({0, 120, 215}, 0.85), (mm::Rgb{216, 234, 249}));
    const mm::Colours c = mm::FlatColours({255, 255, 255}, {0, 120, 215}, {0, 0, 0}, {109, 109, 109});
    EXPECT_EQ(c.background, (mm::Rgb{249, 249, 249}));
    EXPECT_EQ(c.column, (mm::Rgb{120, 197, 241}));
    EXPECT_EQ(c.selectedFill, (mm::Rgb{216, 234, 249}));
    EXPECT_EQ(c.checkedBoxSelected, (mm::Rgb{140, 194, 237}));
    EXPECT_EQ(c.disabledText, (mm::Rgb{167, 167, 167}));
    EXPECT_EQ(c.disabledTextSelected, (mm::Rgb{109, 109, 109}));
}

// Draws one menu item into an image with the style and returns it.
QImage DrawItem(const QString& text, QSize size, QStyleOptionMenuItem::MenuItemType type,
                bool checked = false) {
    TrimMenuStyle style;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QStyleOptionMenuItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.text = text;
    option.menuItemType = type;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.checked = checked;
    option.state = QStyle::State_Enabled;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    QPainter painter(&image);
    style.drawControl(QStyle::CE_MenuItem, &option, &painter, nullptr);
    return image;
}

// The rightmost column in [from, to) that holds a pixel of the text colour.
int RightmostText(const QImage& image, int from, int to) {
    const QColor text = QApplication::palette().color(QPalette::Active, QPalette::Text);
    int right = -1;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < qGray(text.rgb()) + 80) right = x;
    return right;
}

TEST(TrimMenuStyle, MeasuresWithTheFlatMetrics) {
    if (!TrimMenuStyle::FlatLook()) GTEST_SKIP() << "palette display: classic look";
    TrimMenuStyle style;
    QStyleOptionMenuItem option;
    option.font = QApplication::font();
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = QStringLiteral("&Open");
    const int width = QFontMetrics(option.font).horizontalAdvance(QStringLiteral("Open"));
    const QSize size = style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize(), nullptr);
    EXPECT_EQ(size.width(), width + 31);
    EXPECT_EQ(size.height(), std::max(23, TrimMenuStyle::MenuBarHeight(option.font)));
    option.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize(), nullptr).height(), 3);
}

TEST(TrimMenuStyle, DrawsTheColumnTheTextAndTheShortcutWhereTheyBelong) {
    if (!TrimMenuStyle::FlatLook()) GTEST_SKIP() << "palette display: classic look";
    const QImage image =
        DrawItem(QStringLiteral("Open\tCtrl+O"), QSize(240, 23), QStyleOptionMenuItem::Normal);
    // Image column in its colour, the item background beside it.
    EXPECT_EQ(QColor(image.pixel(11, 11)), QColor(120, 197, 241));
    const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const mm::Rgb bg = mm::Darken({window.red(), window.green(), window.blue()}, 0.02);
    EXPECT_EQ(QColor(image.pixel(26, 2)), QColor(bg.r, bg.g, bg.b));
    // No text left of 31; the shortcut ends right-aligned 16 pixels short of the edge.
    EXPECT_EQ(RightmostText(image, 23, 31), -1);
    const int right = RightmostText(image, 120, 240);
    EXPECT_LT(right, 240 - 16);
    EXPECT_GE(right, 240 - 16 - 3);
}

TEST(TrimMenuStyle, SeparatorAndCheckedItem) {
    if (!TrimMenuStyle::FlatLook()) GTEST_SKIP() << "palette display: classic look";
    const QImage separator = DrawItem(QString(), QSize(100, 3), QStyleOptionMenuItem::Separator);
    EXPECT_EQ(QColor(separator.pixel(5, 1)), QColor(120, 197, 241));
    // The etched line starts 7 pixels right of the column, at the middle row.
    EXPECT_NE(separator.pixel(40, 1), separator.pixel(26, 1));
    EXPECT_EQ(separator.pixel(26, 1), separator.pixel(26, 0));

    const QImage checked =
        DrawItem(QStringLiteral("Thumbnails"), QSize(200, 23), QStyleOptionMenuItem::Normal, true);
    // The box fills the column from x = 1 to 20 with the highlight lightened by 0.85.
    const QColor h = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const mm::Rgb box = mm::Lighten({h.red(), h.green(), h.blue()}, 0.85);
    EXPECT_EQ(QColor(checked.pixel(3, 3)), QColor(box.r, box.g, box.b));
    EXPECT_EQ(QColor(checked.pixel(1, 11)), h);  // frame in the highlight colour
}

}  // namespace
}  // namespace velloc
