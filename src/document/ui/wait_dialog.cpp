/*
 * A window-modal wait label whose text gets a growing run of dots on each timer tick. Start resets
 * the dots and opens the dialog without blocking, and Finish stops the timer and accepts it. The
 * label text from the resource becomes the fixed base that every tick builds on.
 */
#include "wait_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "resource_set.h"
#include "ui_support.h"
#include "velloc_app.h"

namespace velloc {

CWaitDialog::CWaitDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("dlg183"));
    setWindowModality(Qt::WindowModal);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("c1088"));
    label_->setMinimumWidth(220);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(183, this);
    // When the resource gives no label text, a translated fallback is used, so the base is never
    // empty.
    base_ = label_->text().isEmpty() ? tr("Please wait") : label_->text();
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &CWaitDialog::Tick);
}

void CWaitDialog::Start() {
    dots_ = 0;
    label_->setText(base_);
    timer_.start();
    open();
}

void CWaitDialog::Finish() {
    timer_.stop();
    done(QDialog::Accepted);
}

QString CWaitDialog::Text() const {
    return label_->text();
}

void CWaitDialog::Tick() {
    // The count runs 0 to 6 and then wraps, so after six dots the next tick shows the bare text
    // again; one full cycle takes 7 × 200 ms = 1.4 s.
    dots_ = (dots_ + 1) % 7;
    label_->setText(base_ + QString(dots_, QLatin1Char('.')));
}

}  // namespace velloc
