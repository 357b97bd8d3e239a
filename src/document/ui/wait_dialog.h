#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace velloc {

// The wait dialog (template 183) shown while an image command runs: window-modal, no buttons, its text
// followed by dots that grow every 200 ms. It is opened without a nested event loop: the caller opens it,
// and closes it when the worker's result has been applied. UI thread only.
class CWaitDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CWaitDialog(QWidget* parent);
    void Start();
    void Finish();
    QString Text() const;

  protected:
    void reject() override {}  // Esc does not close it; the work ends it

  private:
    void Tick();

    QLabel* label_;
    QTimer timer_;
    QString base_;
    int dots_ = 0;
};

}  // namespace velloc
