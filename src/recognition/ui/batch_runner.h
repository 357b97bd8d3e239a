#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "batch_recognition.h"
#include "wait_dialog.h"

namespace velloc {

class Recognizer;

// Runs one batch recognition on a worker thread behind the modal wait dialog. The worker gets the
// recognizer and its own result map; the UI thread must not use the recognizer until `finished`, which is
// emitted on the UI thread after the dialog closed, with the batch's texts by path. Thread event
// kThreadRecognitionFinished is posted to the application right after. The wait dialog's Cancel button
// (or Cancel) stops the batch before its next page; the pages done are reported. Closing the window
// stops the batch the same way and waits for the page under way.
class BatchRecognitionRunner : public QObject {
    Q_OBJECT
  public:
    BatchRecognitionRunner(Recognizer& recognizer, QWidget* dialogParent, QObject* parent = nullptr);
    ~BatchRecognitionRunner() override;

    bool Running() const { return watcher_.isRunning(); }
    // The window the wait dialog is modal to.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // Starts a batch; false (nothing started) while one runs. exportMode is handed to the first page.
    bool Start(BatchRequest request, int exportMode);
    // Stops a running batch before its next page.
    void Cancel();
    // The wait dialog of the running batch (tests); null when none runs.
    CWaitDialog* Dialog() const { return dialog_; }

  signals:
    void finished(const velloc::ResultMap& results);

  private:
    void OnDone();

    Recognizer& recognizer_;
    QPointer<QWidget> dialogParent_;
    QPointer<CWaitDialog> dialog_;
    std::shared_ptr<std::atomic<bool>> stop_;
    QFutureWatcher<ResultMap> watcher_;
};

}  // namespace velloc

Q_DECLARE_METATYPE(velloc::ResultMap)
