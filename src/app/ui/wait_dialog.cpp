/*
 * Builds a window-modal wait dialog and animates its label with a timer between Start and Finish.
 * The label text comes from the resource set when one is loaded, and otherwise from the fallback
 * text. AllowCancel may add a Cancel button at any time, and each Tick appends one dot to the
 * label.
 */
#include "wait_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "resource_set.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_ids.h"

namespace velloc {

CWaitDialog::CWaitDialog(QWidget* parent, int templateId, int labelControlId, const QString& fallbackText)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("dlg%1").arg(templateId));
    setWindowModality(Qt::WindowModal);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("c%1").arg(labelControlId));
    label_->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    // The resource set finds the label by the object name "c<id>" set just above; before the
    // language step there is no resource set and the fallback text is used.
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(templateId, this);
    if (label_->text().isEmpty()) label_->setText(fallbackText);
    remembered_ = label_->text();
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &CWaitDialog::Tick);
}

void CWaitDialog::AllowCancel(std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
    if (!cancel_) {
        QString text = ResString(kStrButtonCancel);
        cancel_ = new QPushButton(text.isEmpty() ? tr("Cancel") : text, this);
        cancel_->setObjectName(QStringLiteral("cancel"));
        layout()->addWidget(cancel_);
        // The button disables itself before the callback runs, so further clicks cannot call
        // onCancel again until AllowCancel enables the button again.
        connect(cancel_, &QPushButton::clicked, this, [this] {
            cancel_->setEnabled(false);
            if (onCancel_) onCancel_();
        });
    }
    cancel_->setEnabled(true);
}

void CWaitDialog::Start() {
    label_->setText(remembered_);  // a dialog opened again starts from its bare text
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
    QString text = label_->text() + QLatin1Char('.');
    // Example: a 38-character text grows to 39 and then 40 characters, and on the third tick (41 >
    // 40) it goes back to the remembered text.
    if (text.size() > 40) text = remembered_;
    label_->setText(text);
}

}  // namespace velloc
