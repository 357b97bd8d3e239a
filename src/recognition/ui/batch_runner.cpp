/*
 * Runs RecognizeBatch on a QtConcurrent worker and reports through a QFutureWatcher. The worker
 * gets a plain pointer to the recognizer, the moved request and a shared stop flag that
 * RecognizeBatch polls. The watcher's finished signal runs OnDone on the UI thread.
 */
#include "batch_runner.h"

#include <QtConcurrent/QtConcurrentRun>

#include "thread_events.h"
#include "velloc_app.h"
#include "velloc_ids.h"
#include "wait_dialog.h"

namespace velloc {

BatchRecognitionRunner::BatchRecognitionRunner(Recognizer& recognizer, QWidget* dialogParent, QObject* parent)
    : QObject(parent), recognizer_(recognizer), dialogParent_(dialogParent) {
    connect(&watcher_, &QFutureWatcher<ResultMap>::finished, this, &BatchRecognitionRunner::OnDone);
}

BatchRecognitionRunner::~BatchRecognitionRunner() {
    // The worker uses the recognizer: it must end before the recognizer's owner goes.
    Cancel();
    watcher_.waitForFinished();
}

void BatchRecognitionRunner::Cancel() {
    if (stop_) stop_->store(true);
}

bool BatchRecognitionRunner::Start(BatchRequest request, int exportMode) {
    if (Running()) return false;
    Recognizer* recognizer = &recognizer_;
    // Each batch gets a new flag. The worker captures its own shared_ptr, so the flag lives as
    // long as the worker does.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    watcher_.setFuture(
        QtConcurrent::run([recognizer, request = std::move(request), exportMode, stop = stop_]() mutable {
            ResultMap results;
            RecognizeBatch(*recognizer, request, results, exportMode, [&stop] { return stop->load(); });
            return results;
        }));
    dialog_ = new CWaitDialog(dialogParent_, 182, 1086, QObject::tr("Recognizing, please wait"));
    // The dialog deletes itself on close; dialog_ is a QPointer, so it then reads null.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // Cancel only sets the flag. The worker ends at its next check, and OnDone then runs as usual.
    dialog_->AllowCancel([this] { Cancel(); });
    dialog_->Start();
    return true;
}

void BatchRecognitionRunner::OnDone() {
    if (dialog_) dialog_->Finish();
    dialog_ = nullptr;
    const ResultMap results = watcher_.result();
    emit finished(results);
    // Without an application instance, for example under tests, no thread event is posted.
    if (CVellocApp::Instance()) CVellocApp::PostThreadEvent(kThreadRecognitionFinished, 0, 0);
}

}  // namespace velloc
