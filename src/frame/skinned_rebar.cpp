/*
 * Paints a toolbar background from a skin image that Skin loads the first time it is called. The
 * image below its first row is tiled over the whole bar. Its top two rows repeat along the top
 * edge and its last rows along the bottom edge. When the image is missing or no more than two rows
 * high, a palette gradient with a darker bottom line is painted instead. A column of gripper dots
 * is then drawn at the left over either background, inside the margin that the constructor
 * reserves.
 */
#include "skinned_rebar.h"

#include <QLinearGradient>
#include <QPainter>

namespace velloc {
namespace {

constexpr int kGripperWidth = 8;

}  // namespace

SkinnedRebar::SkinnedRebar(const QString& skinPath, QWidget* parent) : QToolBar(parent), skinPath_(skinPath) {
    setObjectName(QStringLiteral("rebar"));
    setMovable(false);
    setFloatable(false);
    // The left margin of the gripper width plus 2 keeps the toolbar's buttons clear of the dots,
    // which are drawn between x 2 and x 5.
    setContentsMargins(kGripperWidth + 2, 2, 2, 2);
}

const QImage& SkinnedRebar::Skin() {
    if (!loaded_) {
        // loaded_ is set before the load, so a missing or unreadable file is tried only once and
        // skin_ stays a null image after that.
        loaded_ = true;
        skin_ = QImage(skinPath_);
    }
    return skin_;
}

void SkinnedRebar::PaintBackground(QPainter& painter, const QSize& size) {
    const QImage& skin = Skin();
    if (skin.width() > 0 && skin.height() > 2) {
        // Body: the image from row 1 down, tiled across the width.
        const QImage body = skin.copy(0, 1, skin.width(), skin.height() - 1);
        for (int y = 0; y < size.height(); y += body.height())
            for (int x = 0; x < size.width(); x += body.width())
                painter.drawImage(x, y, body);
        // Edges: the top two rows at the top, the lowest rows at the bottom.
        const QImage top = skin.copy(0, 0, skin.width(), 2);
        const int bottomRows = std::min(2, skin.height());
        const QImage bottom = skin.copy(0, skin.height() - bottomRows, skin.width(), bottomRows);
        for (int x = 0; x < size.width(); x += skin.width()) {
            painter.drawImage(x, 0, top);
            painter.drawImage(x, size.height() - bottomRows, bottom);
        }
    } else {
        const QColor base = palette().color(QPalette::Window);
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, base.lighter(108));
        gradient.setColorAt(1, base.darker(106));
        painter.fillRect(QRect(QPoint(0, 0), size), gradient);
        painter.setPen(base.darker(125));
        painter.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
    }
    // The band's gripper: two columns of dots.
    painter.setPen(Qt::NoPen);
    for (int y = 6; y < size.height() - 6; y += 4) {
        painter.setBrush(QColor(255, 255, 255, 160));
        painter.drawRect(3, y + 1, 2, 2);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.drawRect(2, y, 2, 2);
    }
}

void SkinnedRebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter, size());
}

}  // namespace velloc
