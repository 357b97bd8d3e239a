#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "image_command.h"
#include "raster_image.h"
#include "wait_dialog.h"

namespace velloc {

// Runs one image command on a worker thread behind the modal wait dialog. The worker gets its own copy of
// the image and the command's values; the caller's image is never touched. `finished` is emitted on the
// UI thread after the dialog closed, with the worked copy, the outcome and the tag given to Start (the
// document uses it to drop a result whose image was replaced meanwhile). A run lasts at least
// kMinimumMs, so that the wait dialog does not flash.
class ImageCommandRunner : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMinimumMs = 500;

    explicit ImageCommandRunner(QObject* parent = nullptr);
    // Waits for a running worker.
    ~ImageCommandRunner() override;

    bool Running() const { return watcher_.isRunning(); }
    // The window the wait dialog is modal to.
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // Starts command id (IsImageCommand) on a copy of image; false (nothing started) while one runs.
    bool Start(int id, const RasterImage& image, const ImageCommandParams& params, quint64 tag);

  signals:
    void finished(int id, quint64 tag, std::shared_ptr<velloc::RasterImage> image,
                  velloc::ImageCommandResult result);

  private:
    struct Outcome {
        std::shared_ptr<RasterImage> image;
        ImageCommandResult result = ImageCommandResult::kDone;
    };
    void OnDone();

    QPointer<QWidget> dialogParent_;
    QPointer<CWaitDialog> dialog_;  // owned by its parent window, when it has one
    QFutureWatcher<Outcome> watcher_;
    int id_ = 0;
    quint64 tag_ = 0;
};

}  // namespace velloc
