/*
 * Overrides three hooks of a proxy over Fusion, so that menu items are sized and painted from
 * menu_metrics' geometry and colours whenever FlatLook holds. Fusion handles every other element,
 * and it also handles menu items when FlatLook does not hold. sizeFromContents and drawControl
 * both split the text at its first tab and reserve an image-width strip for a submenu arrow, so
 * the size the popup lays out matches the areas painted later.
 */
#include "trim_menu_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include "menu_metrics.h"

namespace velloc {
namespace {

namespace mm = menu_metrics;

mm::Rgb ToRgb(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}
QColor ToColor(mm::Rgb c) {
    return QColor(c.r, c.g, c.b);
}
mm::Rect ToRect(const QRect& r) {
    // QRect::right() is left + width - 1, so the far edges are built from width and height
    // instead: QRect(10, 0, 20, 5) becomes {10, 0, 30, 5}.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
QRect ToQRect(mm::Rect r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QString WithoutMnemonic(QString text) {
    // Each escaped "&&" is swapped for a private-use character before single ampersands are
    // removed, then turned back into one "&": "Save && &Exit" is measured as "Save & Exit".
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

void FillFramed(QPainter* p, const QRect& r, const QColor& fill, const QColor& frame) {
    p->fillRect(r, fill);
    p->setPen(frame);
    p->setBrush(Qt::NoBrush);
    // The frame is drawn one pixel short on the right and bottom, because an outlined rect covers
    // one pixel more than fillRect does.
    p->drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

// The proxy takes ownership of the Fusion style it creates, and every call that is not overridden
// goes to that style.
TrimMenuStyle::TrimMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TrimMenuStyle::MenuBarHeight(const QFont& menuFont) {
    return QFontMetrics(menuFont).height() + 4;
}

bool TrimMenuStyle::FlatLook() {
    // A default pixmap depth of 8 bits or less means a palette display, where the classic look is
    // kept.
    return QPixmap::defaultDepth() > 8;
}

int TrimMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (FlatLook()) {
        switch (metric) {
            case PM_SmallIconSize:
                return mm::kImageWidth;
            case PM_MenuHMargin:
            case PM_MenuVMargin:
                return 0;
            case PM_MenuPanelWidth:
                return 1;
            default:
                break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TrimMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || !FlatLook())
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        const mm::Size s = mm::MeasureItem(true, 0, 0);
        // The popup gives every item its full width; a width of 0 would make it drop the separator.
        return {std::max(s.width, 1), s.height};
    }
    const QFontMetrics fm(item->font);
    const int barHeight = MenuBarHeight(item->font);
    const QString text = item->text;
    const int tab = text.indexOf(QLatin1Char('\t'));
    mm::Size s;
    if (tab >= 0) {
        // With a tab, the label is measured without its mnemonic markers and the shortcut is
        // measured as it is; the metrics get the two widths separately.
        s = mm::MeasureTabbedItem(fm.horizontalAdvance(WithoutMnemonic(text.left(tab))),
                                  fm.horizontalAdvance(text.mid(tab + 1)), barHeight);
    } else {
        s = mm::MeasureItem(false, fm.horizontalAdvance(WithoutMnemonic(text)), barHeight);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        s.width += mm::kImageWidth;  // room for the arrow
    return {s.width, s.height};
}

void TrimMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                                const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || !FlatLook()) {
        QProxyStyle::drawControl(element, option, p, widget);
        return;
    }
    const QPalette& pal = item->palette;
    // The colours always come from the Active palette group whatever the item's state; only
    // disabled text takes the Disabled group's text colour.
    const mm::Colours colours = mm::FlatColours(ToRgb(pal.color(QPalette::Active, QPalette::Base)),
                                                ToRgb(pal.color(QPalette::Active, QPalette::Highlight)),
                                                ToRgb(pal.color(QPalette::Active, QPalette::Text)),
                                                ToRgb(pal.color(QPalette::Disabled, QPalette::Text)));
    const mm::Rect r = ToRect(item->rect);
    const QRect column = ToQRect(mm::ImageColumn(r));
    // save and restore enclose every path that changes the pen, brush, font or render hints, so
    // the next item starts with the painter as the popup left it.
    p->save();

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // A separator keeps the image column running through it, then draws a Mid line with a
        // Light line one pixel below it.
        p->fillRect(item->rect, ToColor(colours.background));
        FillFramed(p, column, ToColor(colours.column), ToColor(colours.column));
        const QRect line = ToQRect(mm::SeparatorLine(r));
        p->setPen(pal.color(QPalette::Mid));
        p->drawLine(line.left(), line.top(), line.right(), line.top());
        p->setPen(pal.color(QPalette::Light));
        p->drawLine(line.left(), line.top() + 1, line.right(), line.top() + 1);
        p->restore();
        return;
    }

    const bool selected = item->state & State_Selected;
    const bool enabled = item->state & State_Enabled;
    const bool checked = item->checked;
    if (selected) {
        FillFramed(p, item->rect, ToColor(colours.selectedFill), ToColor(colours.selectedFrame));
    } else {
        // An unselected item paints the background and then the image column over it; a selected
        // item's highlight covers the column as well.
        FillFramed(p, item->rect, ToColor(colours.background), ToColor(colours.background));
        FillFramed(p, column, ToColor(colours.column), ToColor(colours.column));
    }

    const mm::Point origin = mm::ImageOrigin(r);
    if (!item->icon.isNull()) {
        // When the item has an icon, a checked state shows only as a filled box behind the image,
        // with no mark.
        if (checked) {
            const QRect box = ToQRect(mm::CheckBox(r));
            FillFramed(p, box, ToColor(selected ? colours.checkedBoxSelected : colours.checkedBox),
                       ToColor(colours.selectedFrame));
        }
        const QPixmap image = item->icon.pixmap(QSize(mm::kImageWidth, mm::kImageHeight),
                                                enabled ? QIcon::Normal : QIcon::Disabled);
        p->drawPixmap(origin.x, origin.y, image);
    } else if (checked) {
        const mm::Rect boxRect = mm::CheckBox(r);
        const QRect box = ToQRect(boxRect);
        FillFramed(p, box, ToColor(selected ? colours.checkedBoxSelected : colours.checkedBox),
                   ToColor(colours.selectedFrame));
        const mm::Point corner = mm::MarkCorner(boxRect);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(ToColor(colours.text), 1.6));
        // Exclusive items get a filled 5-pixel dot and the others a three-point tick, both placed
        // from the box's mark corner; antialiasing is turned off again afterwards.
        if (item->checkType == QStyleOptionMenuItem::Exclusive) {
            p->setBrush(ToColor(colours.text));
            p->drawEllipse(QRectF(corner.x + 1, corner.y + 1, 5, 5));
        } else {
            const QPointF mark[] = {{corner.x + 0.0, corner.y + 3.0},
                                    {corner.x + 2.5, corner.y + 5.5},
                                    {corner.x + 7.0, corner.y + 0.5}};
            p->drawPolyline(mark, 3);
        }
        p->setRenderHint(QPainter::Antialiasing, false);
    }

    QColor textColour = ToColor(colours.text);
    if (!enabled) textColour = ToColor(selected ? colours.disabledTextSelected : colours.disabledText);
    p->setPen(textColour);
    p->setFont(item->font);
    const QString text = item->text;
    const int tab = text.indexOf(QLatin1Char('\t'));
    // TextShowMnemonic draws the "&" marker as an underline, which takes no width, so the text
    // matches the width measured without the markers.
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p->drawText(ToQRect(mm::TextRect(r)), flags | Qt::AlignLeft, tab >= 0 ? text.left(tab) : text);
    if (tab >= 0) p->drawText(ToQRect(mm::ShortcutRect(r)), flags | Qt::AlignRight, text.mid(tab + 1));

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow is drawn by the base style on a copy of the option, narrowed to the
        // image-width strip at the right end and given the text colour through ButtonText.
        QStyleOptionMenuItem arrow = *item;
        arrow.rect = QRect(item->rect.right() - mm::kImageWidth, item->rect.top(), mm::kImageWidth,
                           item->rect.height());
        arrow.palette.setColor(QPalette::ButtonText, textColour);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, p, widget);
    }
    p->restore();
}

}  // namespace velloc
