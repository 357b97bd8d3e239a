#include "recognition_controller.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "app_parts.h"
#include "code_page.h"
#include "command_table.h"
#include "config_file.h"
#include "document_interface.h"
#include "file_utils.h"
#include "image_format.h"
#include "language_dialog.h"
#include "log_categories.h"
#include "message_sink.h"
#include "recognition_failure.h"
#include "recognition_host.h"
#include "recognition_language.h"
#include "recognize_view.h"
#include "result_export.h"
#include "result_name_prompt.h"
#include "result_search.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_ids.h"
#include "wait_dialog.h"

namespace velloc {
namespace {

const ConfigFile& ConfigOrEmpty() {
    static const ConfigFile empty;
    const ConfigFile* config = AppConfig();
    return config ? *config : empty;
}

}  // namespace

RecognitionController::RecognitionController(RecognitionHost& host, QObject* parent)
    : RecognitionController(host, parent, ConfigOrEmpty(), ProgramFolder()) {}

RecognitionController::RecognitionController(RecognitionHost& host, QObject* parent, const ConfigFile& config,
                                             const std::u16string& programFolder)
    : QObject(parent), host_(host), recognizer_(config, programFolder), runner_(recognizer_, nullptr, this) {
    connect(&runner_, &BatchRecognitionRunner::finished, this, &RecognitionController::OnBatchFinished);
    connect(&region_, &QFutureWatcherBase::finished, this, &RecognitionController::OnRegionDone);
}

RecognitionController::~RecognitionController() {
    region_.waitForFinished();
}

void RecognitionController::Attach() {
    // Image mode, no batch running, and thumbnails selected.
    const auto enabled = [this] {
        return CommandState{host_.ImageMode() && !Busy() && !host_.SelectedPaths().empty(), false};
    };
    for (const RecognitionLanguage& language : kRecognitionLanguages) {
        const int code = language.code;
        const bool traditional = language.traditional;
        host_.Commands().Add(
            language.batchCommand, [this, code, traditional] { StartBatch(code, traditional); }, enabled);
    }
    host_.Commands().Add(
        kCmdRecognizeWithDialog,
        [this] {
            CLanguageDialog dialog(host_.DialogParent());
            if (dialog.exec() == QDialog::Accepted)
                StartBatch(dialog.Choice().code, dialog.Choice().traditional);
        },
        enabled);
    // The save-result commands: the first selected thumbnail has a recognised text.
    const auto hasResult = [this] {
        const std::vector<std::u16string> selected = host_.SelectedPaths();
        return CommandState{!Busy() && !selected.empty() && !host_.ResultFor(selected.front()).empty(),
                            false};
    };
    host_.Commands().Add(
        kCmdSaveResult, [this] { SaveResultToFile(); }, hasResult);
    host_.Commands().Add(
        kCmdSaveResultAsDocument, [this] { SaveResultAsDocument(); }, hasResult);
    const auto notBusy = [this] { return CommandState{!Busy(), false}; };
    host_.Commands().Add(
        kCmdSearch, [this] { Search(); }, notBusy);
    host_.Commands().Add(
        kCmdClearSearch, [this] { ClearSearch(); }, notBusy);
    host_.SetRegionHandler([this](int tool, const QRect& rect) { RecognizeRegion(tool, rect); });
    host_.SetUnsavedHandler(
        [this](const std::vector<std::u16string>& paths) { return AskToSaveResults(paths); });
    connect(&dragger_, &CTextDragger::ended, this, [this] { host_.SetTextDragging(false); });
}

void RecognitionController::Search() {
    if (Busy()) return;
    host_.ActivateThumbnails();
    // What the result view shows now (perhaps just edited) is searched too.
    if (host_.Image())
        host_.KeepResult(host_.ImagePath().toStdU16String(), host_.ResultViewText().toStdU16String());
    const std::u16string needle = host_.SearchText().toStdU16String();
    if (FoldForSearch(needle).empty())
        host_.ShowAllThumbnails();
    else
        host_.ShowOnlyThumbnails(MatchingPaths(host_.Results().Entries(), needle));
    host_.ShowFirstThumbnail();
}

void RecognitionController::ClearSearch() {
    if (Busy()) return;
    host_.ShowAllThumbnails();
    host_.ShowFirstThumbnail();
}

QString RecognitionController::FailureText() const {
    CVellocApp* app = CVellocApp::Instance();
    const QString text = app ? app->LoadString(kMsgRecognitionFailed) : QString();
    return text.isEmpty() ? QStringLiteral("Recognition failed.") : text.left(2048);
}

void RecognitionController::StartBatch(int language, bool traditional) {
    if (Busy()) return;
    language_ = language;
    traditional_ = traditional;
    BatchRequest request;
    request.language = language;
    request.traditional = traditional;
    request.failureText = FailureText().toStdU16String();
    // Edits in the result view belong to the open image's text before the batch replaces what it shows.
    if (host_.Image())
        host_.KeepResult(host_.ImagePath().toStdU16String(), host_.ResultViewText().toStdU16String());
    request.paths = host_.SelectedPaths();
    // Nothing selected (a command from outside the menus): no batch, no wait dialog, no 2026.
    if (request.paths.empty()) return;
    host_.KeepRecognitionLanguage(language, traditional);
    runner_.SetDialogParent(host_.DialogParent());
    runner_.Start(std::move(request), 0);
}

void RecognitionController::OnBatchFinished(const ResultMap& results) {
    qCInfo(lcOcr, "batch recognition finished: %zu pages", results.size());
    for (const auto& [path, text] : results)
        host_.KeepResult(path, text);
    // The text of the first selected thumbnail goes into the result view, which opens. When another image
    // is open, that thumbnail's image is opened with it: the view's text is later kept under the open
    // image's path, so view and document must show the same page (the open image's own, perhaps new,
    // text is put back into the view first so that opening keeps it).
    const std::vector<std::u16string> selected = host_.SelectedPaths();
    const std::u16string first = selected.empty() ? std::u16string() : selected.front();
    const std::u16string open = host_.Image() ? host_.ImagePath().toStdU16String() : std::u16string();
    if (!first.empty() && !open.empty() && open != first) {
        host_.ShowResultText(QString::fromStdU16String(host_.ResultFor(open)));
        host_.ShowImage(first);
        return;
    }
    host_.ShowResultText(
        QString::fromStdU16String(first.empty() ? std::u16string() : host_.ResultFor(first)));
}

void RecognitionController::RecognizeRegion(int tool, const QRect& imageRect) {
    const RecognitionLanguage* language = LanguageOfCommand(tool);
    if (!language || Busy() || !host_.Image()) return;
    language_ = language->code;
    traditional_ = language->traditional;
    recognizer_.SetTraditionalRequested(traditional_);
    host_.KeepRecognitionLanguage(language_, traditional_);
    recognizer_.SetLanguage(language_);
    recognizer_.SetImagePath(host_.ImagePath().toStdU16String());
    // The worker takes a copy of the image and has the recognizer to itself until it is done.
    auto copy = std::make_shared<RasterImage>(*host_.Image());
    const PixelRect rect{imageRect.left(), imageRect.top(), imageRect.right() + 1, imageRect.bottom() + 1};
    Recognizer* recognizer = &recognizer_;
    const int code = language_;
    const std::u16string failure = FailureText().toStdU16String();
    region_.setFuture(QtConcurrent::run([recognizer, copy, rect, code, failure] {
        RegionOutcome out;
        if (recognizer->Start(code) && recognizer->RecognizeRect(*copy, rect, out.text)) {
            out.ok = true;
        } else {
            std::string message;
            int errorCode = 0;
            recognizer->GetLastError(message, errorCode);
            out.text = velloc::FailureText(failure, FromUtf8(message), errorCode);
        }
        return out;
    }));
    if (!regionDialog_)
        regionDialog_ = new CWaitDialog(host_.DialogParent(), 182, 1086, tr("Recognizing, please wait"));
    regionDialog_->Start();
}

void RecognitionController::OnRegionDone() {
    if (regionDialog_) regionDialog_->Finish();
    const RegionOutcome out = region_.result();
    if (!out.ok) {
        qCWarning(lcOcr, "region recognition failed: %s",
                  qUtf8Printable(QString::fromStdU16String(out.text)));
        ShowMessage(out.text, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    const QString text = QString::fromStdU16String(out.text);
    QWidget* target = host_.TextDropTarget();
    if (!target) {
        // No result view to drop on: the text goes in front of what is shown, as a drop would put it.
        host_.ShowResultText(text + host_.ResultViewText());
    } else {
        host_.SetTextDragging(true);
        dragger_.Start(TextDragPicture(text, CRecognizeView::ResultFont()), QCursor::pos(), target,
                       [this, text] { host_.DropText(text); });
    }
    emit regionRecognized(text);
}

namespace {

void ShowWriteFailure(const QString& name) {
    ShowMessage(QObject::tr("The file could not be written:\n%1").arg(name).toStdU16String(),
                MessageButtons::Ok, MessageIcon::Warning);
}

}  // namespace

bool RecognitionController::RecognizePageAgain(const std::u16string& path) {
    RasterImage image;
    if (!image.Load(ToUtf8(path), FormatByDocumentRule(path))) return false;
    recognizer_.SetTraditionalRequested(traditional_);
    recognizer_.SetLanguage(language_);
    recognizer_.SetImagePath(path);
    return recognizer_.Start(language_) && recognizer_.RecognizePage(image);
}

void RecognitionController::SaveResultToFile() {
    const std::vector<std::u16string> selected = host_.SelectedPaths();
    if (Busy() || selected.empty()) return;
    // Edits made in the result view are part of the page's text from now on, so the file holds them.
    const QString viewText = host_.ResultViewText();
    if (host_.Image()) host_.KeepResult(host_.ImagePath().toStdU16String(), viewText.toStdU16String());
    SaveResultFor(selected.front(), viewText);
}

bool RecognitionController::SaveResultFor(const std::u16string& page, const QString& viewText) {
    const QFileInfo image(QString::fromStdU16String(page));
    QString name = image.dir().filePath(image.completeBaseName());
    if (!PromptForResultName(host_.DialogParent(), name, false)) return false;
    if (name.isEmpty()) {
        ShowMessage(kMsgNoFileName, MessageButtons::Ok, MessageIcon::Information);
        return false;
    }
    const std::string path = name.toStdString();
    Recognizer* recognizer = nullptr;
    if (ExportKindFor(path) != ExportKind::Text && RecognizePageAgain(page)) recognizer = &recognizer_;
    const bool table = recognizer && PageHasTable(ExportSourceOf(*recognizer));
    const std::u16string stored = host_.ResultFor(page);
    const bool ok = velloc::SaveResult(recognizer, path, ToUtf8(stored), viewText.toStdString());
    // The table exports show their own failure messages; a plain write that failed says so here.
    if (!ok && !table) ShowWriteFailure(name);
    if (ok) host_.Results().MarkSaved(page, stored);
    return ok;
}

bool RecognitionController::AskToSaveResults(const std::vector<std::u16string>& paths) {
    if (paths.empty()) return true;
    constexpr size_t kNamesShown = 10;
    QString names;
    for (size_t i = 0; i < paths.size() && i < kNamesShown; ++i)
        names += QStringLiteral("\r\n") + QFileInfo(QString::fromStdU16String(paths[i])).fileName();
    if (paths.size() > kNamesShown) names += QStringLiteral("\r\n…");
    QString question = ResString(kMsgUnsavedResults);
    if (question.isEmpty())
        question = tr("The recognized text of these images has not been saved. Save it now?");
    // No is the default: an unattended run drops the texts rather than waiting in a file dialog.
    const int answer = ShowMessage(
        MessageRequest{(question + QStringLiteral("\r\n") + names).toStdU16String(),
                       MessageButtons::YesNoCancel, MessageIcon::Question, kMsgUnsavedResults, kIdNo});
    if (answer == kIdCancel) return false;
    if (answer != kIdYes) return true;
    // Each page as it stands now; the one on show with the result view's text.
    for (const std::u16string& page : paths) {
        const bool shown = host_.Image() && host_.ImagePath().toStdU16String() == page;
        SaveResultFor(page,
                      shown ? host_.ResultViewText() : QString::fromStdU16String(host_.ResultFor(page)));
    }
    return true;
}

void RecognitionController::SaveResultAsDocument() {
    QString name;
    if (!PromptForResultName(host_.DialogParent(), name, true)) return;
    if (name.isEmpty()) {
        ShowMessage(kMsgNoFileName, MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    const QString viewText = host_.ResultViewText();
    if (!WritePlainText(name.toStdString(), viewText.toStdString())) {
        ShowWriteFailure(name);
        return;
    }
    // The view shows the open image's text: as written, it counts as saved.
    if (host_.Image())
        host_.Results().MarkSaved(host_.ImagePath().toStdU16String(), viewText.toStdU16String());
}

void AttachRecognitionToDocuments() {
    AppParts::AddDocumentHook([](DocumentInterface* document) {
        if (RecognitionHost* host = RecognitionHostOf(document))
            (new RecognitionController(*host, document))->Attach();
    });
}

}  // namespace velloc
