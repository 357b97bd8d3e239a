#include "recognition_controller.h"

#include "app_parts.h"
#include "code_page.h"
#include "command_rules.h"
#include "config_file.h"
#include "doc_frame.h"
#include "file_utils.h"
#include "language_dialog.h"
#include "message_sink.h"
#include "recognition_failure.h"
#include "recognition_language.h"
#include "thumb_strip.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_doc.h"
#include "velloc_ids.h"
#include "velloc_view.h"

namespace velloc {
namespace {

const ConfigFile& ConfigOrEmpty() {
    static const ConfigFile empty;
    const ConfigFile* config = AppConfig();
    return config ? *config : empty;
}

QWidget* WindowOf(CVellocDoc& doc) {
    return doc.Frame() ? doc.Frame()->Window() : nullptr;
}

}  // namespace

RecognitionController::RecognitionController(CVellocDoc& doc)
    : QObject(&doc),
      doc_(doc),
      recognizer_(ConfigOrEmpty(), ProgramFolder()),
      runner_(recognizer_, nullptr, this) {
    connect(&runner_, &BatchRecognitionRunner::finished, this, &RecognitionController::OnBatchFinished);
}

void RecognitionController::Attach() {
    // Image mode, no batch running, and thumbnails selected.
    const auto enabled = [this] {
        const bool imageMode = !doc_.Frame() || doc_.Frame()->Mode() == kModeImage;
        return CommandState{
            imageMode && !runner_.Running() && doc_.Strip() && !doc_.Strip()->SelectedIndexes().empty(),
            false};
    };
    for (const RecognitionLanguage& language : kRecognitionLanguages) {
        const int code = language.code;
        doc_.Commands().Add(
            language.batchCommand, [this, code] { StartBatch(code); }, enabled);
    }
    doc_.Commands().Add(
        kCmdRecognizeWithDialog,
        [this] {
            CLanguageDialog dialog(WindowOf(doc_));
            if (dialog.exec() == QDialog::Accepted) StartBatch(dialog.Language());
        },
        enabled);
    connect(&doc_, &CVellocDoc::toolChanged, this, &RecognitionController::OnToolChanged);
    doc_.recognizeRegion = [this](int, const QRect& rect) { RecognizeRegion(rect); };
}

QString RecognitionController::FailureText() const {
    CVellocApp* app = CVellocApp::Instance();
    const QString text = app ? app->LoadString(kMsgRecognitionFailed) : QString();
    return text.isEmpty() ? QStringLiteral("Recognition failed.") : text.left(2048);
}

void RecognitionController::StartBatch(int language) {
    if (runner_.Running()) return;
    language_ = language;
    BatchRequest request;
    request.language = language;
    request.failureText = FailureText().toStdU16String();
    if (ThumbStrip* strip = doc_.Strip())
        for (long index : strip->SelectedIndexes())
            request.paths.push_back(doc_.Files().PathOf(index));
    // Nothing selected (a command from outside the menus): no batch, no wait dialog, no 2026.
    if (request.paths.empty()) return;
    runner_.SetDialogParent(WindowOf(doc_));
    runner_.Start(std::move(request), 0);
}

void RecognitionController::OnBatchFinished(const ResultMap& results) {
    for (const auto& [path, text] : results)
        doc_.Results().insert(QString::fromStdU16String(path), QString::fromStdU16String(text));
    // The text of the first selected thumbnail goes into the result view, which opens.
    QString text;
    if (ThumbStrip* strip = doc_.Strip(); strip && !strip->SelectedIndexes().empty())
        text = doc_.Results().value(
            QString::fromStdU16String(doc_.Files().PathOf(strip->SelectedIndexes().front())));
    if (doc_.Frame()) doc_.Frame()->ShowResultText(text);
}

void RecognitionController::OnToolChanged(int, int newTool) {
    const RecognitionLanguage* language = LanguageOfCommand(newTool);
    if (!language || !IsRegionTool(newTool)) return;
    language_ = language->code;
    recognizer_.SetLanguage(language_);
}

void RecognitionController::RecognizeRegion(const QRect& imageRect) {
    if (runner_.Running() || !doc_.Image()) return;
    const QString failure = FailureText();
    recognizer_.SetImagePath(doc_.PathName().toStdU16String());
    RasterImage copy(*doc_.Image());
    std::u16string text;
    const PixelRect rect{imageRect.left(), imageRect.top(), imageRect.right() + 1, imageRect.bottom() + 1};
    if (!recognizer_.Start(language_) || !recognizer_.RecognizeRect(copy, rect, text)) {
        std::string message;
        int code = 0;
        recognizer_.GetLastError(message, code);
        ShowMessage(velloc::FailureText(failure.toStdU16String(), FromUtf8(message), code),
                    MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    // The text goes in front of what the result view shows, as a drop at its start would put it.
    if (DocFrame* frame = doc_.Frame())
        frame->ShowResultText(QString::fromStdU16String(text) + frame->ResultText());
}

void AttachRecognitionToDocuments() {
    AppParts::AddDocumentHook([](DocumentInterface* document) {
        if (auto* doc = dynamic_cast<CVellocDoc*>(document)) (new RecognitionController(*doc))->Attach();
    });
}

}  // namespace velloc
