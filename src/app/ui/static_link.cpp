/*
 * Turns a QLabel into a clickable link. A left-button release inside the label calls Follow, which
 * resolves the Target and passes it to one process-wide opener. On success the link is marked
 * visited and recoloured; on refusal the program beeps.
 */
#include "static_link.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace velloc {
namespace {

// A function-local static, so every link shares one opener. The default hands the target to
// QDesktopServices through QUrl::fromUserInput, which accepts web addresses and local paths alike.
CStaticLink::Opener& CurrentOpener() {
    static CStaticLink::Opener opener = [](const QString& target) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(target));
    };
    return opener;
}

}  // namespace

void CStaticLink::SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

CStaticLink::CStaticLink(QLabel* label, int controlId, QString target, std::function<QString(int)> lookup)
    : QObject(label),
      label_(label),
      controlId_(controlId),
      target_(std::move(target)),
      lookup_(std::move(lookup)) {
    QFont font = label_->font();
    font.setUnderline(true);
    label_->setFont(font);
    label_->setAutoFillBackground(false);
    label_->setAttribute(Qt::WA_TranslucentBackground);
    label_->setCursor(Qt::PointingHandCursor);
    // Plain text format keeps a label text that is used as the target from being read as rich
    // text.
    label_->setTextFormat(Qt::PlainText);
    label_->installEventFilter(this);
    ApplyColour();
}

// Resolution order: the explicit target, then the looked-up string for a nonzero control id when
// it is not empty, then the label's own text.
QString CStaticLink::Target() const {
    if (!target_.isEmpty()) return target_;
    if (controlId_ != 0 && lookup_) {
        const QString text = lookup_(controlId_);
        if (!text.isEmpty()) return text;
    }
    return label_->text();
}

bool CStaticLink::Follow() {
    const QString target = Target();
    if (target.isEmpty()) return false;
    // When the opener refuses, visited_ is left unchanged, so the colour stays blue.
    if (!CurrentOpener()(target)) {
        QApplication::beep();
        return false;
    }
    visited_ = true;
    ApplyColour();
    return true;
}

void CStaticLink::ApplyColour() {
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, visited_ ? QColor(128, 0, 128) : QColor(0, 0, 255));
    label_->setPalette(palette);
}

bool CStaticLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The link acts on release, not press, and only inside the label, so dragging off the
        // label cancels the click; returning true consumes the event.
        if (mouse->button() == Qt::LeftButton && label_->rect().contains(mouse->position().toPoint())) {
            Follow();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velloc
