#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace velloc {

// The wait dialog of a batch recognition (template 182): window-modal, no buttons, its text (control
// 1086) followed by a dot more every 200 ms, back to the bare text once longer than 40 characters.
// Opened without a nested event loop; the batch closes it when it is done, and Esc does not. UI thread only.
class CRecognitionWaitDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CRecognitionWaitDialog(QWidget* parent);
    void Start();
    void Finish();
    QString Text() const;
    // One timer tick (public for tests).
    void Tick();

  protected:
    void reject() override {}

  private:
    QLabel* label_;
    QTimer timer_;
    QString remembered_;
};

}  // namespace velloc
