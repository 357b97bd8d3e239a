#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QPushButton;

namespace velloc {

// A wait dialog shown while a worker runs (template 183 for the image commands, 182 for a batch
// recognition): window-modal, no buttons, the text of its label control followed by one more dot every
// 200 ms, back to the bare text once longer than 40 characters. Opened without a nested event loop: the
// caller opens it and closes it when the work is done; Esc does not close it. Work that can stop early
// gives it a Cancel button (AllowCancel). UI thread only.
class CWaitDialog : public QDialog {
    Q_OBJECT
  public:
    CWaitDialog(QWidget* parent, int templateId, int labelControlId, const QString& fallbackText);
    void Start();
    void Finish();
    // Adds a Cancel button (object name "cancel"): a click calls onCancel once and disables the button;
    // the dialog stays open until the work ends and the caller calls Finish.
    void AllowCancel(std::function<void()> onCancel);
    QPushButton* CancelButton() const { return cancel_; }
    QString Text() const;
    // One timer tick (public for tests).
    void Tick();

  protected:
    void reject() override {}

  private:
    QLabel* label_;
    QPushButton* cancel_ = nullptr;
    std::function<void()> onCancel_;
    QTimer timer_;
    QString remembered_;  // the bare text, from the resource set
};

}  // namespace velloc
