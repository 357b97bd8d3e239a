/*
 * Provides minimal pane widgets and a minimal document. Each view paints its caption centred over
 * a fill, and the fill colour is chosen from the object name that the constructor sets. The result
 * view stores its text and asks for a repaint. The document records a path only after checking
 * that a regular file is there.
 */
#include "placeholder_views.h"

#include <QFileInfo>
#include <QPainter>

#include "message_sink.h"

namespace velloc {

PlaceholderView::PlaceholderView(const QString& className, const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setObjectName(className);
    // Click focus lets a pane take keyboard focus when it is clicked, but not when the user tabs
    // through widgets.
    setFocusPolicy(Qt::ClickFocus);
}

void PlaceholderView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The work area is a calm grey behind images; the strip and the result pane are white like lists.
    const bool workArea =
        objectName() == QLatin1String("CVellocView") || objectName() == QLatin1String("CVideoView");
    painter.fillRect(rect(), workArea ? QColor(96, 101, 108) : palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, caption_);
}

PlaceholderVideoView::PlaceholderVideoView(QWidget* parent)
    : PlaceholderView(QStringLiteral("CVideoView"), QString(), parent) {}

PlaceholderResultView::PlaceholderResultView(QWidget* parent)
    : PlaceholderView(QStringLiteral("CRecognizeView"), QString(), parent) {}

void PlaceholderResultView::SetResultText(const QString& text) {
    text_ = text;
    update();
}

QString PlaceholderDocument::Title() const {
    return QFileInfo(path_).fileName();
}

bool PlaceholderDocument::OpenDocumentFile(const QString& path) {
    // isFile is false both for a missing path and for a directory; in either case path_ keeps its
    // earlier value, so Title is unchanged.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(u"The picture does not exist, has been removed.", MessageButtons::Ok, MessageIcon::None,
                    -1);
        return false;
    }
    path_ = path;
    return true;
}

}  // namespace velloc
