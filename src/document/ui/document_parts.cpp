// Registers the image document and the image view with the application shell. The thumbnail strip comes
// with the capture parts (src/capture/ui/capture_parts.cpp).
#include <QPointer>

#include "app_parts.h"
#include "doc_frame.h"
#include "main_frame.h"
#include "velloc_doc.h"
#include "velloc_view.h"

namespace velloc {
namespace {

// CMainFrame as the document sees it.
class MainFrameAdapter : public DocFrame {
  public:
    // The frame is held through a QPointer, so each forwarding method checks it and gives a
    // neutral answer once the main window is gone.
    explicit MainFrameAdapter(CMainFrame* frame) : frame_(frame) {}
    WorkMode Mode() const override { return frame_ ? frame_->Mode() : kModeImage; }
    void SwitchMode() override {
        if (frame_) frame_->SwitchMode();
    }
    void SetPaneText(int pane, const QString& text) override {
        if (frame_) frame_->SetPaneText(pane, text);
    }
    int PresetArea() const override { return frame_ ? frame_->PresetArea() : 0; }
    void SetPresetArea(int flag) override {
        if (frame_) frame_->SetPresetArea(flag);
    }
    QWidget* Window() override { return frame_; }
    int PrintScaling() const override { return frame_ ? frame_->PrintScalingMode() : 94; }
    void SendCommand(int id) override {
        if (frame_) frame_->ExecuteCommand(id);
    }
    QString ResultText() const override {
        if (!frame_) return {};
        // The result pane comes back as a QWidget; a pane that does not implement
        // ResultPaneInterface gives an empty text.
        auto* result = dynamic_cast<ResultPaneInterface*>(frame_->ResultPane());
        return result ? result->ShownText() : QString();
    }
    void ShowToolHint(const QString& text) override {
        if (frame_) frame_->SetToolHint(text);
    }
    QString SearchText() const override { return frame_ ? frame_->SearchText() : QString(); }
    void ActivateThumbnails() override {
        // The thumbnail pane is made active only when the frame has one, so SetActiveView never
        // receives null.
        if (frame_ && frame_->ThumbnailPane()) frame_->SetActiveView(frame_->ThumbnailPane());
    }
    QWidget* ResultWidget() const override { return frame_ ? frame_->ResultPane() : nullptr; }
    void OpenResultPane() override {
        if (frame_) frame_->OpenResultPane();
    }
    void InsertResultText(const QString& text) override {
        if (!frame_) return;
        if (auto* result = dynamic_cast<ResultPaneInterface*>(frame_->ResultPane()))
            result->InsertAtStart(text);
    }
    void ShowResultBar() override {
        if (frame_) frame_->ShowResultBar();
    }
    void ShowResultText(const QString& text) override {
        if (!frame_) return;
        if (auto* result = dynamic_cast<ResultPaneInterface*>(frame_->ResultPane()))
            result->SetResultText(text);
        // The text is always written, but the pane is opened only for non-empty text; clearing the
        // result leaves the pane as it was.
        if (!text.isEmpty()) frame_->OpenResultPane();
    }

  private:
    QPointer<CMainFrame> frame_;
};

// The document registered for this run; views created later attach to it.
QPointer<CVellocDoc>& TheDocument() {
    // A function-local static is built on first use; as a QPointer it reads null after the
    // document is deleted.
    static QPointer<CVellocDoc> doc;
    return doc;
}

class ProgramDoc : public CVellocDoc {
  public:
    using CVellocDoc::CVellocDoc;
    // The document keeps only a raw pointer to the adapter, so adapter_ owns it; the status panes
    // are refreshed once a frame can take their text.
    void OnFrameCreated(CMainFrame* frame) override {
        adapter_ = std::make_unique<MainFrameAdapter>(frame);
        SetFrame(adapter_.get());
        UpdateStatusBar(StatusPanes::kAll);
    }

  private:
    std::unique_ptr<MainFrameAdapter> adapter_;
};

}  // namespace

// The view factory reads the document stored by the document factory, so a view asked for before
// any document exists is not created (nullptr).
void RegisterDocumentParts() {
    AppParts::SetDocument([](QObject* parent) -> DocumentInterface* {
        auto* doc = new ProgramDoc(parent);
        TheDocument() = doc;
        return doc;
    });
    AppParts::SetImageView([](QWidget* parent) -> QWidget* {
        CVellocDoc* doc = TheDocument();
        if (!doc) return nullptr;
        auto* view = new CVellocView(*doc, parent);
        // Linking view and document both ways lets the document reach the view it draws into.
        doc->SetView(view);
        return view;
    });
}

}  // namespace velloc
