// Image commands on the worker thread, and the rotation and resize dialogs in front of them.
#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent/QtConcurrent>

#include "command_rules.h"
#include "image_dialogs.h"
#include "ui_support.h"
#include "velloc_doc.h"
#include "velloc_ids.h"
#include "velloc_view.h"
#include "wait_dialog.h"

namespace velloc {
namespace {

constexpr int kMinimumCommandMs = 500;

}  // namespace

void CVellocDoc::RunImageCommand(int id) {
    if (busy_ || !HasImage() || !IsImageCommand(id)) return;
    busy_ = true;
    pending_ = id;
    commandGeneration_ = loadGeneration_;
    undo_.Push(image_.get());
    // The worker owns its copy until the UI thread takes the result; the image the view draws stays
    // untouched meanwhile.
    auto copy = std::make_shared<RasterImage>(*image_);
    copy->SetProgress(0);
    copy->SetEscape(false);
    const ImageCommandParams params = params_;
    watcher_->setFuture(QtConcurrent::run([copy, id, params] {
        QElapsedTimer clock;
        clock.start();
        CommandResult out{copy, ApplyImageCommand(id, *copy, params)};
        const qint64 left = kMinimumCommandMs - clock.elapsed();
        if (left > 0) QThread::msleep(static_cast<unsigned long>(left));
        return out;
    }));
    if (!wait_) wait_ = new CWaitDialog(DialogParent(), 183, 1088, QObject::tr("Please wait"));
    wait_->Start();
}

void CVellocDoc::OnCommandDone() {
    const CommandResult out = watcher_->result();
    const int id = pending_;
    if (commandGeneration_ != loadGeneration_) {
        // Another file was put in place meanwhile (a button code from outside, the command line): the
        // result belongs to the image that is gone.
        busy_ = false;
        if (wait_) wait_->Finish();
        emit commandFinished(id);
        return;
    }
    // The image keeps whatever the operation left (a failing operation leaves it unchanged).
    image_ = std::make_unique<RasterImage>(std::move(*out.image));
    busy_ = false;
    if (wait_) wait_->Finish();
    if (out.result == ImageCommandResult::kFailed)
        ShowFixedText(QString::fromUtf8(image_->LastError()));
    else if (out.result == ImageCommandResult::kRotateThrew)
        AskString(kMsgRotateFailed, MessageButtons::Ok, MessageIcon::Stop);
    ImageReplaced();
    UpdateStatusBar(11);
    if (!PostAppEvent(kThreadOperationFinished, static_cast<quint32>(id))) OnOperationFinished(id);
    emit commandFinished(id);
}

void CVellocDoc::RotateWithDialog(float preset) {
    if (!HasImage()) return;
    float angle = preset;
    bool keep = true;
    bool ok = false;
    if (askAngle) {
        ok = askAngle(angle, keep);
    } else {
        CAngleDialog dialog(DialogParent(), preset);
        ok = dialog.exec() == QDialog::Accepted;
        angle = dialog.Angle();
        keep = dialog.KeepSize();
    }
    if (!ok) return;
    params_.angle = angle;
    params_.keepSize = keep;
    RunImageCommand(kCmdRotateAngle);
}

void CVellocDoc::ResizeWithDialog() {
    if (!HasImage()) return;
    const long w = image_->Width(), h = image_->Height();
    long nw = w, nh = h;
    bool ok = false;
    if (askResize) {
        ok = askResize(w, h, nw, nh);
    } else {
        CResizeDialog dialog(DialogParent(), w, h);
        ok = dialog.exec() == QDialog::Accepted;
        nw = dialog.NewWidth();
        nh = dialog.NewHeight();
    }
    if (!ok) return;
    if (!ResizeAllowed(nw, nh)) {
        ShowFixedText(QString::fromLatin1(kResizeTooLarge));
        return;
    }
    params_.newWidth = nw;
    params_.newHeight = nh;
    RunImageCommand(kCmdResize);
}

}  // namespace velloc
