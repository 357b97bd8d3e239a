#include "text_dragger.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "text_drag.h"

namespace velloc {
namespace {

// The picture sits just below and right of the pointer, so that the widget under the pointer is the one
// the drop is meant for.
constexpr QPoint kPointerOffset(12, 12);

}  // namespace

QPixmap TextDragPicture(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    const DragImageSize size = MeasureDragImage(
        text.toStdU16String(),
        [&](std::u16string_view line) {
            return metrics.horizontalAdvance(
                QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size())));
        },
        metrics.height());
    QPixmap picture(size.width, size.height);
    picture.fill(QColor(0, 255, 0));
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 0));
        QString shown = text;
        shown.remove(QLatin1Char('\r'));
        painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    }
    picture.setMask(picture.createMaskFromColor(QColor(0, 255, 0), Qt::MaskInColor));
    return picture;
}

CTextDragger::CTextDragger(QObject* parent) : QObject(parent) {}

CTextDragger::~CTextDragger() {
    if (active_) qApp->removeEventFilter(this);
    delete picture_;
}

QWidget* CTextDragger::PictureWindow() const {
    return picture_;
}

void CTextDragger::Start(const QPixmap& picture, const QPoint& globalPos, QWidget* target,
                         std::function<void()> drop) {
    if (active_) Finish(false);
    if (!picture_) {
        picture_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                           Qt::WindowDoesNotAcceptFocus);
        picture_->setObjectName(QStringLiteral("textDragPicture"));
        picture_->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    picture_->setPixmap(picture);
    picture_->resize(picture.size());
    // The window takes the text's shape: the ground is cut away, with or without a compositor.
    if (!picture.mask().isNull()) picture_->setMask(picture.mask());
    target_ = target;
    drop_ = std::move(drop);
    active_ = true;
    MoveTo(globalPos);
    picture_->show();
    qApp->installEventFilter(this);
}

void CTextDragger::End() {
    if (active_) Finish(false);
}

void CTextDragger::Finish(bool dropped) {
    active_ = false;
    qApp->removeEventFilter(this);
    if (picture_) picture_->hide();
    std::function<void()> drop = std::move(drop_);
    drop_ = nullptr;
    if (dropped && drop) drop();
    emit ended(dropped);
}

void CTextDragger::MoveTo(const QPoint& globalPos) {
    if (picture_) picture_->move(globalPos + kPointerOffset);
}

bool CTextDragger::OverTarget(QObject* receiver, const QPoint& globalPos) const {
    if (!target_) return false;
    // The widget under the pointer; while a button is held the events go to the widget it was pressed
    // on, so the receiver alone does not tell. The picture itself (it may lie under the pointer where the
    // drag started) never counts.
    QWidget* under = QApplication::widgetAt(globalPos);
    if (!under || (picture_ && (under == picture_ || picture_->isAncestorOf(under))))
        under = qobject_cast<QWidget*>(receiver);
    return under && (under == target_ || target_->isAncestorOf(under));
}

bool CTextDragger::eventFilter(QObject* watched, QEvent* event) {
    if (!active_ || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove:
            MoveTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            Finish(OverTarget(watched, at));
            break;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(false);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velloc
