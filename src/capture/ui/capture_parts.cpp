// The capture parts of the program: the thumbnail strip on the document's file list, the live view in the
// work area, and the document's capture commands that work in either mode (take a photograph from the
// image view switches to the live view, the capture settings, the video recorder).
#include <QPointer>

#include "app_parts.h"
#include "capture_settings_dialog.h"
#include "code_page.h"
#include "config_file.h"
#include "doc_frame.h"
#include "file_utils.h"
#include "process.h"
#include "program_files.h"
#include "thumb_view.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_doc.h"
#include "velloc_ids.h"
#include "video_host.h"
#include "video_view.h"

namespace velloc {
namespace {

// The strip of this run, made by the thumbnail view factory.
QPointer<CThumbView>& TheStrip() {
    static QPointer<CThumbView> strip;
    return strip;
}

// The live view's side of the document.
class DocVideoHost : public VideoHost {
  public:
    void SetDocument(CVellocDoc* doc) { doc_ = doc; }
    CVellocDoc* Document() const { return doc_; }

    ConfigFile* Config() override { return AppConfig(); }
    std::u16string ConfigPath() override { return AppConfigPath(); }
    bool PresetAreaSet() const override { return doc_ && doc_->Frame() && doc_->Frame()->PresetArea() != 0; }
    PresetArea Preset() const override {
        PresetArea a;
        if (!doc_) return a;
        const QRect r = doc_->PresetCaptureArea();
        const QPoint s = doc_->PresetScroll();
        a = {r.left(), r.top(), r.right() + 1, r.bottom() + 1, s.x(), s.y(), doc_->Zoom()};
        if (r.isNull()) a.left = a.top = a.right = a.bottom = 0;
        return a;
    }
    void SetPageSize(int heightMm, int widthMm) override {
        if (doc_) doc_->SetPageSize(heightMm, widthMm);
    }
    void PhotographSaved(const QString& path) override {
        if (CThumbView* strip = TheStrip()) strip->AddFile(path);
    }
    void SetAutoCapture(bool on) override { autoCapture_ = on; }
    void LeaveLiveView() override {
        if (doc_ && doc_->Frame() && doc_->Frame()->Mode() == kModeVideo) doc_->Frame()->SwitchMode();
    }

  private:
    QPointer<CVellocDoc> doc_;
    bool autoCapture_ = false;
};

DocVideoHost& Host() {
    static DocVideoHost host;
    return host;
}

void RunSettings(CVellocDoc* doc) {
    ConfigFile* config = AppConfig();
    CVellocApp* app = CVellocApp::Instance();
    if (!config || !app) return;
    DocFrame* frame = doc->Frame();
    CCaptureSettingsDlg dialog(*config, app->LanguageCode(), frame && frame->PresetArea() != 0,
                               frame ? frame->Window() : nullptr);
    if (dialog.exec() != QDialog::Accepted) return;
    if (CVideoView* view = CVideoView::Current()) view->RestartAutoCapture();
    int thumbnailNum = 0;
    config->GetInt(capture_key::kThumbnailNum, thumbnailNum, cfg::kTakePhotosSet);
    if (thumbnailNum != dialog.OpeningThumbnailNum()) {
        if (CThumbView* strip = TheStrip()) {
            strip->SetThumbnailNum(thumbnailNum);
            strip->Refresh();
        }
    }
}

void StartRecorder() {
    CVellocApp* app = CVellocApp::Instance();
    static const char16_t* const kNames[] = {u"",         u"enVidrec", u"chVidrec",
                                             u"chVidrec", u"pgVidrec", u"jpVidrec"};
    const int language = app ? app->LanguageIndex() : 0;
    const std::u16string name = language >= 1 && language <= 5 ? kNames[language] : u"";
    const std::u16string program = name.empty() ? std::u16string() : ProgramFolder() + u"bin/" + name;
    // Without a language the program name stays empty and the start fails the same way.
    RunProcess(program.empty() ? u"/nonexistent" : program, u"", false, false, true);
}

}  // namespace

void RegisterCaptureParts() {
    AppParts::SetThumbnailView([](QWidget* parent) -> QWidget* {
        CVellocDoc* doc = Host().Document();
        if (!doc) return nullptr;
        auto* strip = new CThumbView(*doc, parent);
        doc->SetStrip(strip);
        TheStrip() = strip;
        return strip;
    });
    AppParts::SetVideoView([](QWidget* parent) -> QWidget* { return new CVideoView(Host(), parent); });
    AppParts::AddDocumentHook([](DocumentInterface* document) {
        auto* doc = qobject_cast<CVellocDoc*>(document);
        if (!doc) return;
        Host().SetDocument(doc);
        CommandTable& commands = doc->Commands();
        // From the image view, "take a photograph" first switches to the live view.
        commands.Add(kCmdTakePhoto, [doc] {
            if (doc->Frame() && doc->Frame()->Mode() == kModeImage) doc->Frame()->SwitchMode();
        });
        commands.Add(kCmdCaptureSettings, [doc] { RunSettings(doc); });
        commands.Add(
            kCmdVideoRecorder, [] { StartRecorder(); },
            [doc] {
                return CommandState{doc->Frame() && doc->Frame()->Mode() == kModeImage, false};
            });
    });
}

}  // namespace velloc
