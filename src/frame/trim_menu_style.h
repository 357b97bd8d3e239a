#pragma once

#include <QProxyStyle>

namespace velloc {

// Draws the items of TrimMenu popups in the flat style: a light column for the item images, a pale
// highlight with a frame for the selected item, 3-pixel separators, shortcuts right-aligned 16 pixels
// short of the edge. On displays with a palette (256 colours or fewer) the base style's classic look is
// used instead. Set on each popup that TrimMenu makes; UI thread only.
class TrimMenuStyle : public QProxyStyle {
    Q_OBJECT
  public:
    TrimMenuStyle();

    // The height of the menu bar as the platform would make it for the menu font.
    static int MenuBarHeight(const QFont& menuFont);
    // True when the flat look is used (not a palette display).
    static bool FlatLook();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace velloc
