/*
 * Runs one image command on a copy of the image in a QtConcurrent worker, with the wait dialog
 * shown until the watcher reports completion. Start stores the command id and tag in id_ and tag_,
 * and OnDone reads them back to emit finished together with the worked copy and its result.
 */
#include "image_command_runner.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "wait_dialog.h"

namespace velloc {

ImageCommandRunner::ImageCommandRunner(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, &ImageCommandRunner::OnDone);
}

ImageCommandRunner::~ImageCommandRunner() {
    // Blocking here keeps the watcher alive until the worker has returned; a dialog with a parent
    // window is left for that window to delete.
    watcher_.waitForFinished();
    if (dialog_ && !dialog_->parent()) delete dialog_;
}

bool ImageCommandRunner::Start(int id, const RasterImage& image, const ImageCommandParams& params,
                               quint64 tag) {
    if (Running()) return false;
    id_ = id;
    tag_ = tag;
    // The worker owns its copy until the UI thread takes the result.
    auto copy = std::make_shared<RasterImage>(image);
    // Progress and escape are reset on the copy, so state left from earlier work does not carry
    // into this run.
    copy->SetProgress(0);
    copy->SetEscape(false);
    watcher_.setFuture(QtConcurrent::run([copy, id, params] {
        QElapsedTimer clock;
        clock.start();
        Outcome out{copy, ApplyImageCommand(id, *copy, params)};
        // A command taking 120 ms sleeps 380 ms more; one taking 600 ms gives a negative value and
        // does not sleep.
        const qint64 left = kMinimumMs - clock.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
        return out;
    }));
    // The dialog is created on the first run and reused for later ones.
    if (!dialog_) dialog_ = new CWaitDialog(dialogParent_, 183, 1088, QObject::tr("Please wait"));
    dialog_->Start();
    return true;
}

void ImageCommandRunner::OnDone() {
    if (dialog_) dialog_->Finish();
    const Outcome out = watcher_.result();
    emit finished(id_, tag_, out.image, out.result);
}

}  // namespace velloc
