#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "batch_recognition.h"

namespace velloc {

class CWaitDialog;
class Recognizer;

// Runs one batch recognition on a worker thread behind the modal wait dialog. The worker gets the
// recognizer and its own result map; the UI thread must not use the recognizer until `finished`, which is
// emitted on the UI thread after the dialog closed, with the batch's texts by path. Thread event kThreadRecognitionFinished is
// posted to the application right after. A batch cannot be cancelled; closing the window waits for it.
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

  signals:
    void finished(const velloc::ResultMap& results);

  private:
    void OnDone();

    Recognizer& recognizer_;
    QPointer<QWidget> dialogParent_;
    CWaitDialog* dialog_ = nullptr;
    QFutureWatcher<ResultMap> watcher_;
};

}  // namespace velloc

Q_DECLARE_METATYPE(velloc::ResultMap)
