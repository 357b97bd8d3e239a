/*
 * A window-modal wait dialog whose label gains one dot per 200 ms timer tick and goes back to its
 * starting text once it passes 40 characters; Start opens it without blocking, Finish stops the
 * timer and accepts it.
 */
#include "recognition_wait_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "resource_set.h"
#include "velloc_app.h"

namespace velloc {

CRecognitionWaitDialog::CRecognitionWaitDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("dlg182"));
    setWindowModality(Qt::WindowModal);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("c1086"));
    label_->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(182, this);
    // The resource texts may leave the label empty, so a translated fallback keeps it readable.
    if (label_->text().isEmpty()) label_->setText(tr("Recognizing, please wait"));
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &CRecognitionWaitDialog::Tick);
}

void CRecognitionWaitDialog::Start() {
    remembered_ = label_->text();
    timer_.start();
    open();
}

void CRecognitionWaitDialog::Finish() {
    timer_.stop();
    done(QDialog::Accepted);
}

QString CRecognitionWaitDialog::Text() const {
    return label_->text();
}

void CRecognitionWaitDialog::Tick() {
    QString text = label_->text() + QLatin1Char('.');
    // With a 22-character text, 18 ticks reach 40 characters and the 19th resets to the remembered
    // text.
    if (text.size() > 40) text = remembered_;
    label_->setText(text);
}

}  // namespace velloc
