// Image commands on the runner's worker, and the rotation and resize dialogs in front of them.
#include "command_rules.h"
#include "image_command_runner.h"
#include "image_dialogs.h"
#include "log_categories.h"
#include "ui_support.h"
#include "velloc_doc.h"
#include "velloc_ids.h"

namespace velloc {

void CVellocDoc::RunImageCommand(int id) {
    if (Busy() || !HasImage() || !IsImageCommand(id)) return;
    undo_.Push(image_.get());
    runner_->SetDialogParent(DialogParent());
    runner_->Start(id, *image_, params_, loadGeneration_);
}

void CVellocDoc::OnCommandDone(int id, quint64 generation, std::shared_ptr<RasterImage> image,
                               ImageCommandResult result) {
    if (generation != loadGeneration_) {
        // Another file was put in place meanwhile (a button code from outside, the command line): the
        // result belongs to the image that is gone.
        emit commandFinished(id);
        return;
    }
    // The image keeps whatever the operation left (a failing operation leaves it unchanged).
    image_ = std::make_unique<RasterImage>(std::move(*image));
    if (result != ImageCommandResult::kDone)
        qCWarning(lcDocument, "image command %d failed: %s", id, image_->LastError());
    if (result == ImageCommandResult::kFailed)
        ShowFixedText(QString::fromUtf8(image_->LastError()));
    else if (result == ImageCommandResult::kRotateThrew)
        AskString(kMsgRotateFailed, MessageButtons::Ok, MessageIcon::Stop);
    ImageReplaced();
    UpdateStatusBar(StatusPanes::kAll);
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
