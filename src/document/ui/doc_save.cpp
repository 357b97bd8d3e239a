// Saving: the document save by extension, the save flow around the prompt, PDF export of the selected
// thumbnails, and the external editor.
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "command_rules.h"
#include "desktop_launcher.h"
#include "doc_frame.h"
#include "file_failure.h"
#include "file_prompt.h"
#include "file_types.h"
#include "image_format.h"
#include "log_categories.h"
#include "pdf_export_runner.h"
#include "recognition_language.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_doc.h"
#include "velloc_ids.h"

namespace velloc {

bool CVellocDoc::SaveDocument(const QString& path) {
    bool ok = false;
    if (saveType_.Current() == kTypePdf || saveType_.Current() == kTypeSearchablePdf) {
        ok = ExportPdf(path, saveType_.Current() == kTypeSearchablePdf);
    } else {
        // Every failed save says why: a name the codecs do not write, or the codec's or the system's
        // reason.
        const uint32_t format = SaveFormatForPath(path.toStdU16String());
        if (format == kFormatUnknown && HasImage()) {
            ShowFixedText(QString::fromStdU16String(UnwritableTypeText(path.toStdU16String())));
        } else if (HasImage()) {
            ok = image_->Save(path.toStdString(), format);
            if (!ok) {
                const QString reason = QString::fromUtf8(image_->LastError());
                ShowFixedText(reason.isEmpty() ? QStringLiteral("Cannot save %1.").arg(path) : reason);
            }
        }
    }
    // A PDF choice never sticks: the next save without a prompt writes the image's own format.
    saveType_.ReturnToImageFormat(HasImage() ? image_->Format() : 0);
    return ok;
}

bool CVellocDoc::ExportPdf(const QString& path, bool searchable) {
    ThumbStrip* strip = Strip();
    if (!strip) return false;
    if (strip->RefreshRunning()) {
        AskString(kMsgRefreshRunning, MessageButtons::Ok, MessageIcon::Information);
        return false;
    }
    if (Busy()) return false;
    std::vector<std::string> images;
    for (long index : strip->SelectedIndexes())
        images.push_back(strip->PathOf(index).toStdString());
    if (images.empty()) {
        // Nothing selected is nothing written: say so instead of reporting a save.
        ShowFixedText(
            QStringLiteral("Nothing was exported to %1: select the thumbnails to put in the PDF file.")
                .arg(path),
            MessageButtons::Ok, MessageIcon::Information);
        return false;
    }
    // The export reads into its own image: the document's image and path stay as they were.
    exporter_->SetDialogParent(DialogParent());
    const LanguageChoice language = searchable ? SearchablePdfLanguage() : LanguageChoice{};
    return exporter_->Start(std::move(images), path.toStdString(), language.language, language.traditional);
}

void CVellocDoc::SetExportProgramFolder(std::u16string folder) {
    exporter_->SetProgramFolder(std::move(folder));
}

CVellocDoc::LanguageChoice CVellocDoc::SearchablePdfLanguage() const {
    if (recognitionLanguage_.language != 0) return recognitionLanguage_;
    // Nothing recognised yet: the language a reader of the interface language most likely wants.
    const CVellocApp* app = CVellocApp::Instance();
    const RecognitionLanguage& language = LanguageForInterface(app ? app->LanguageIndex() : 0);
    return {language.code, language.traditional};
}

void CVellocDoc::OnExportDone(bool ok, const QString& message) {
    if (ok) return;
    qCWarning(lcDocument, "PDF export failed: %s", qUtf8Printable(message));
    ShowFixedText(message);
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
        path =
            QString::fromStdU16String(NameWithTypeExtension(path.toStdU16String(), type, image_->Format()));
        // The PDF rows export the selected thumbnails: the image document keeps its path and its edits.
        if (type == kTypePdf || type == kTypeSearchablePdf) return SaveDocument(path);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = SaveDocument(path);
    QApplication::restoreOverrideCursor();
    if (!ok) return false;  // every file is written atomically: a failed save leaves no partial file
    if (replace) {
        path_ = path;
        AddRecentFile(path);
        UpdateStatusBar(StatusPanes::kAll);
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
    path = QString::fromStdU16String(
        NameWithTypeExtension(path.toStdU16String(), chosen, HasImage() ? image_->Format() : 0));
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
    // The desktop's application for the file; a desktop without one says so.
    DesktopLauncher::Open(path_);
}

void CVellocDoc::SendByMail() {
    // The selected thumbnails when several are chosen, else the image shown (its file as saved).
    QStringList files;
    if (strip_ && strip_->SelectedIndexes().size() > 1)
        for (long index : strip_->SelectedIndexes())
            files << strip_->PathOf(index);
    else if (HasImage() && QFileInfo(path_).isFile())
        files << path_;
    if (files.isEmpty()) {
        AskString(kMsgNoImageToSend, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    DesktopLauncher::Mail(files);
}

void CVellocDoc::NewDocument() {
    // The save-modified check first; the image view is then empty and so is the result view.
    if (!SaveModified()) return;
    ShowImageFile(QString());
    if (frame_) frame_->ShowResultText(QString());
}

}  // namespace velloc
