#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "doc_recognition_host.h"
#include "document_interface.h"
#include "file_types.h"
#include "image_command.h"
#include "image_file_list.h"
#include "polygon_crop.h"
#include "raster_image.h"
#include "result_texts.h"
#include "thumb_host.h"
#include "thumb_strip.h"
#include "undo_history.h"

namespace velloc {

class CVellocView;
class CWaitDialog;
class DocFrame;

// The program's single document: the image the user works on, its path, the undo history, the zoom,
// the current mouse tool, the image commands and their worker, the status-bar texts, the list of image
// files (shared with the thumbnail strip) and the map of recognised texts.
//
// Threads: everything runs on the UI thread except the image operation of an image command, which runs
// on a worker over its own copy of the image; the UI thread swaps the result in when the worker is done,
// so the view never sees a half-changed image. The busy flag disables the image commands meanwhile.
class CVellocDoc : public DocumentInterface, public ThumbHost {
    Q_OBJECT
  public:
    explicit CVellocDoc(QObject* parent = nullptr);
    ~CVellocDoc() override;

    // Wiring done once by the program (or a test): the frame, the image view and the strip.
    void SetFrame(DocFrame* frame) { frame_ = frame; }
    void SetView(CVellocView* view);
    void SetStrip(ThumbStrip* strip) override;
    DocFrame* Frame() const { return frame_; }
    CVellocView* View() const;
    ThumbStrip* Strip() const;

    // DocumentInterface
    CommandTable& Commands() override { return commands_; }
    bool OpenDocumentFile(const QString& path) override;
    bool SaveModified() override;
    bool HasImage() const override { return image_ && image_->IsValid(); }
    QString Title() const override;
    void OnFrameCreated(CMainFrame* frame) override;
    void OnOperationFinished(int commandId) override;

    // ThumbHost
    ImageFileList& Files() override { return files_; }
    bool ShowImageFile(const QString& path) override;
    bool BusyWithCommand() const override { return busy_; }
    void ForgetResult(const QString& path) override { results_.Forget(path.toStdU16String()); }
    void ClearResults() override { results_.Clear(); }
    void ThumbnailClicked(const QString& path) override;
    void RouteCommand(int id) override { commands_.Execute(id); }
    void StripChanged() override { UpdateStatusBar(11); }

    // The image and what the view draws.
    const RasterImage* Image() const { return image_.get(); }
    const QImage& Shown() const { return shown_; }  // the image as the view draws it
    const QString& PathName() const { return path_; }
    float Zoom() const { return zoom_; }
    int Tool() const { return tool_; }
    bool Busy() const { return busy_; }
    const UndoHistory& Undo() const { return undo_; }
    CropPolygon& Polygon() { return polygon_; }
    // The recognised texts by image path, and the document as recognition sees it.
    ResultTexts& Results() { return results_; }
    DocRecognitionHost& Recognition() { return recognition_; }
    SaveTypeState& SaveType() { return saveType_; }

    // Tools: a toggling tool chosen while current becomes 0; leaving a tool runs its leave actions
    // (the view listens to toolChanged).
    void ChooseTool(int id);
    void SetTool(int id);
    void ZoomIn();
    void ZoomOut();
    // An image opened before the view had its size (the command line at start-up) is fitted again once
    // the view is shown; the view calls this when it gets its size.
    bool FitPending() const { return fitPending_; }
    void FitToView();
    void ActualSize();
    void DoUndo();
    void DoRedo();
    // Runs an image command (IsImageCommand) on the worker behind the wait dialog.
    void RunImageCommand(int id);
    // Changes made by the view's tools: push an undo copy, then replace the image.
    void ReplaceImage(std::unique_ptr<RasterImage> image);
    void PushUndo() { undo_.Push(image_.get()); }
    // The crop tool's rectangle (image coordinates, clamped by the caller) and the polygon crop.
    bool CropImage(long left, long top, long right, long bottom);
    bool CropToPolygonNow();
    // The capture-region tool's result.
    void SetPresetCaptureArea(const QRect& area, const QPoint& scroll, bool apply);
    QRect PresetCaptureArea() const { return presetArea_; }
    QPoint PresetScroll() const { return presetScroll_; }
    void SetPageSize(int heightMm, int widthMm) { pageHeight_ = heightMm, pageWidth_ = widthMm; }

    // Part of the save flow: saves to path by its extension (or exports a PDF when the current save type
    // is 21). Shows the image's error on failure; an unsupported extension fails silently.
    bool SaveDocument(const QString& path);
    // The save / save-as flow around the prompt.
    bool DoSave(const QString& path, bool replace);
    // Exports the strip's selected thumbnails to a PDF file.
    bool ExportPdf(const QString& path);
    // Updates the status-bar panes: 11 all five, 12 the zoom pane only.
    void UpdateStatusBar(int level);
    // The five panes' texts as last computed.
    QString PaneText(int pane) const { return panes_[pane]; }

    // Dialog hooks (tests replace them): the angle and resize dialogs. Return false on Cancel.
    std::function<bool(float& angle, bool& keepSize)> askAngle;
    std::function<bool(long width, long height, long& newWidth, long& newHeight)> askResize;
    // Where kCmdExternalEditor starts the image editor; returns false when none could be started.
    std::function<bool(const QString& path)> startEditor;

  signals:
    void imageChanged();
    void zoomChanged();
    void toolChanged(int oldTool, int newTool);
    void commandFinished(int id);

  private:
    struct CommandResult {
        std::shared_ptr<RasterImage> image;
        ImageCommandResult result = ImageCommandResult::kDone;
    };

    void BuildCommands();
    void AfterLoad();
    void ImageReplaced();
    void OnCommandDone();
    void RotateWithDialog(float preset);
    void ResizeWithDialog();
    void OpenInEditor();
    void SendByMail();
    void NewDocument();
    bool SaveWithPrompt(int type);
    bool ImageMode() const;
    QString ResultFor(const QString& path) const;
    bool ImageExceedsView() const;
    QWidget* DialogParent() const;

    std::unique_ptr<RasterImage> image_;
    std::unique_ptr<RasterImage> display_;
    QImage shown_;
    QString path_;
    UndoHistory undo_;
    float zoom_ = 1.0f;
    bool fitPending_ = false;
    int tool_ = 0;
    bool busy_ = false;
    int pending_ = 0;
    // Counts the images put in place by open and show; a command's result is applied only to the image
    // it was started on.
    quint64 loadGeneration_ = 0;
    quint64 commandGeneration_ = 0;
    ImageCommandParams params_;
    bool autoCapture_ = false;
    ImageFileList files_;
    ResultTexts results_;
    DocRecognitionHost recognition_{*this};
    int pageHeight_ = 0, pageWidth_ = 0;
    QRect presetArea_;
    QPoint presetScroll_;
    CropPolygon polygon_;
    SaveTypeState saveType_;
    CommandTable commands_;
    QString panes_[5];

    DocFrame* frame_ = nullptr;
    std::unique_ptr<DocFrame> ownedFrame_;
    QPointer<CVellocView> view_;
    ThumbStrip* strip_ = nullptr;
    QPointer<QObject> stripObject_;  // strip_ is used only while this is alive
    CWaitDialog* wait_ = nullptr;
    QFutureWatcher<CommandResult>* watcher_ = nullptr;
};

// Converts an image to what the screen shows (32-bit RGB, top row first).
QImage ToQImage(const RasterImage& image);

}  // namespace velloc
