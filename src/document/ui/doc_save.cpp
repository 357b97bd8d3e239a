// Saving: the document save by extension, the save flow around the prompt, PDF export of the selected
// thumbnails, and the external editor.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "command_rules.h"
#include "file_prompt.h"
#include "file_types.h"
#include "image_format.h"
#include "pdf_export.h"
#include "thumb_view.h"
#include "ui_support.h"
#include "velloc_doc.h"

namespace velloc {
namespace {

constexpr int kMsgRefreshRunning = 61452;

}  // namespace

bool CVellocDoc::SaveDocument(const QString& path) {
    bool ok = false;
    if (saveType_.Current() == kTypePdf) {
        ok = ExportPdf(path);
    } else {
        const uint32_t format = SaveFormatForPath(path.toStdU16String());
        if (format != kFormatUnknown && HasImage()) {
            ok = image_->Save(path.toStdString(), format);
            if (!ok) ShowFixedText(QString::fromUtf8(image_->LastError()));
        }
    }
    // A PDF choice never sticks: the next save without a prompt writes the image's own format.
    saveType_.ReturnToImageFormat(HasImage() ? image_->Format() : 0);
    return ok;
}

bool CVellocDoc::ExportPdf(const QString& path) {
    if (!strip_) return true;
    if (strip_->RefreshRunning()) {
        AskString(kMsgRefreshRunning, MessageButtons::Ok, MessageIcon::Information);
        return false;
    }
    std::vector<std::string> images;
    for (long index : strip_->SelectedIndexes())
        images.push_back(strip_->PathOf(index).toStdString());
    // The export reads into its own image: the document's image and path stay as they were.
    RasterImage work;
    std::string message;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ExportImagesToPdf(images, path.toStdString(), work, message);
    QApplication::restoreOverrideCursor();
    if (!ok) ShowFixedText(QString::fromStdString(message));
    return ok;
}

bool CVellocDoc::DoSave(const QString& pathIn, bool replace) {
    if (!HasImage()) return false;
    QString path = pathIn;
    if (!path.isEmpty() && TypeCanBeSaved(static_cast<int>(image_->Format()))) {
        saveType_.ReturnToImageFormat(image_->Format());
    } else {
        const QString title = QFileInfo(path_).fileName();
        path = QString::fromStdU16String(
            ProposedSaveName(path_.toStdU16String(), title.toStdU16String(), replace));
        if (image_->Format() != 0) saveType_.Set(static_cast<int>(image_->Format()));
        int type = saveType_.Current();
        if (!PromptForFileName(DialogParent(), path, true, type)) return false;
        saveType_.Set(type);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveDocument(path);
    QApplication::restoreOverrideCursor();
    if (!ok) return false;  // every file is written atomically: a failed save leaves no partial file
    if (replace) {
        path_ = path;
        AddRecentFile(path);
        UpdateStatusBar(11);
    }
    undo_.Clear();
    return true;
}

bool CVellocDoc::SaveWithPrompt(int type) {
    QString path = QString::fromStdU16String(ProposedSaveName(path_.toStdU16String(), {}, false));
    saveType_.Set(type);
    int chosen = type;
    if (!PromptForFileName(DialogParent(), path, true, chosen)) {
        saveType_.ReturnToImageFormat(HasImage() ? image_->Format() : 0);
        return false;
    }
    saveType_.Set(chosen);
    return SaveDocument(path);
}

void CVellocDoc::OpenInEditor() {
    if (path_.isEmpty()) return;
    if (startEditor) {
        startEditor(path_);
        return;
    }
    for (const char* editor : {"gimp", "pinta", "kolourpaint", "krita", "mtpaint"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!program.isEmpty() && QProcess::startDetached(program, {path_})) return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path_));
}

}  // namespace velloc
