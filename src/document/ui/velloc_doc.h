#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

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
class DocFrame;
class ImageCommandRunner;
class PdfExportRunner;

// Which status-bar panes UpdateStatusBar recomputes.
enum class StatusPanes {
    kAll,   // index, name, size, dimensions and zoom
    kZoom,  // the zoom pane only
};

// The program's single document: the image the user works on, its path, the undo history, the zoom,
// the current mouse tool, the image commands, the status-bar texts, the list of image files (shared with
// the thumbnail strip) and the recognised texts.
//
// Threads: everything runs on the UI thread except the image operation of an image command, which runs
// on the ImageCommandRunner's worker over its own copy of the image (the UI thread swaps the result in
// when the worker is done, so the view never sees a half-changed image), and the PDF export, which runs on
// the PdfExportRunner's worker over the files. The image commands are disabled meanwhile (Busy).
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
    // Recognised texts never written to a file are offered for saving (the result view's text kept first).
    bool ConfirmClose() override;
    bool HasImage() const override { return image_ && image_->IsValid(); }
    QString Title() const override;
    void OnFrameCreated(CMainFrame* frame) override;
    void OnOperationFinished(int commandId) override;

    // ThumbHost
    ImageFileList& Files() override { return files_; }
    bool ShowImageFile(const QString& path) override;
    bool BusyWithCommand() const override { return Busy(); }
    void ForgetResult(const QString& path) override { results_.Forget(path.toStdU16String()); }
    void ClearResults() override { results_.Clear(); }
    bool ConfirmDropResults(const std::vector<QString>& paths) override;
    bool ConfirmDropAllResults() override;
    void ThumbnailClicked(const QString& path) override;
    void RouteCommand(int id) override { commands_.Execute(id); }
    void StripChanged() override { UpdateStatusBar(StatusPanes::kAll); }

    // The image and what the view draws.
    const RasterImage* Image() const { return image_.get(); }
    const QImage& Shown() const { return shown_; }  // the image as the view draws it
    const QString& PathName() const { return path_; }
    float Zoom() const { return zoom_; }
    int Tool() const { return tool_; }
    // True while an image command or a PDF export runs on its worker.
    bool Busy() const;
    const UndoHistory& Undo() const { return undo_; }
    CropPolygon& Polygon() { return polygon_; }
    // The recognised texts by image path, and the document as recognition sees it.
    ResultTexts& Results() { return results_; }
    DocRecognitionHost& Recognition() { return recognition_; }
    // A recognition language: its code (0 for none) and whether Chinese is wanted in Traditional characters.
    struct LanguageChoice {
        int language = 0;
        bool traditional = false;
        bool operator==(const LanguageChoice&) const = default;
    };
    // The language of the last recognition in this document, and the language a searchable PDF export
    // recognises in: that one, or before any recognition the language dialog's first choice for the
    // interface language.
    void KeepRecognitionLanguage(LanguageChoice choice) { recognitionLanguage_ = choice; }
    LanguageChoice SearchablePdfLanguage() const;
    // The program folder whose settings and recognition data a searchable export uses (tests); empty, the
    // default, for the running program's own.
    void SetExportProgramFolder(std::u16string folder);

    // Tools: leaving a tool runs its leave actions (the view listens to toolChanged).
    void SetTool(int id);
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    // An image opened before the view had its size (the command line at start-up) is fitted again once
    // the view is shown; the view calls this when it gets its size.
    bool FitPending() const { return fitPending_; }
    void FitToView();
    // The text stamp's drop: the image goes back to `restored` (the stamp's display copy), an undo copy of
    // that is pushed, then `edit` draws into it; the view repaints.
    void RestoreAndEdit(const RasterImage& restored, const std::function<void(RasterImage&)>& edit);
    // The image goes back to `restored` without an undo copy (the stamp is being edited again).
    void RestoreImage(const RasterImage& restored);
    // The crop tool's rectangle (image coordinates, clamped by the caller) and the polygon crop.
    bool CropImage(long left, long top, long right, long bottom);
    bool CropToPolygonNow();
    // The capture-region tool's result: the area is kept (and the frame's preset flag set) when apply is
    // true; the scroll position of the press always. The capture takes both.
    void SetPresetCaptureArea(const QRect& area, const QPoint& scroll, bool apply);
    QRect PresetCaptureArea() const { return presetArea_; }
    QPoint PresetScroll() const { return presetScroll_; }
    // The page size of the last photograph, in millimetres (the capture sets it).
    void SetPageSize(int heightMm, int widthMm) { pageHeight_ = heightMm, pageWidth_ = widthMm; }

    // Part of the save flow: saves to path by its extension (or exports a PDF when the current save type
    // is PDF). Shows the image's error on failure; an unsupported extension fails silently.
    bool SaveDocument(const QString& path);
    void UpdateStatusBar(StatusPanes panes);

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
    void BuildCommands();
    void ChooseTool(int id);
    void AddStampAndPrintCommands();  // doc_print.cpp
    void StampWithDialog();
    void Print(int mode);
    void PrintPreview();
    int PrintScaling() const;
    void AfterLoad();
    void ImageReplaced();
    // Changes made by the tools: push an undo copy, then replace the image.
    void ReplaceImage(std::unique_ptr<RasterImage> image);
    void DoUndo();
    void DoRedo();
    // Image commands (IsImageCommand): started on the runner, applied when it is done.
    void RunImageCommand(int id);
    void OnCommandDone(int id, quint64 generation, std::shared_ptr<RasterImage> image,
                       ImageCommandResult result);
    void RotateWithDialog(float preset);
    void ResizeWithDialog();
    void OpenInEditor();
    void SendByMail();
    void NewDocument();
    // The save / save-as flow around the prompt, and PDF export of the strip's selected thumbnails (true
    // once the export's worker started; a failure is shown when it is done).
    bool DoSave(const QString& path, bool replace);
    bool SaveWithPrompt(int type);
    // searchable: each page also carries its recognised text (see PdfExportRunner).
    bool ExportPdf(const QString& path, bool searchable = false);
    void OnExportDone(bool ok, const QString& message);
    bool ImageMode() const;
    bool ImageExceedsView() const;
    QWidget* DialogParent() const;
    QString ResultFor(const QString& path) const;
    // The result view's (perhaps edited) text stored under the document's path.
    void KeepShownText();

    std::unique_ptr<RasterImage> image_;
    QImage shown_;
    QString path_;
    UndoHistory undo_;
    float zoom_ = 1.0f;
    bool fitPending_ = false;
    int tool_ = 0;
    // Counts the images put in place by open and show; a command's result is applied only to the image
    // it was started on.
    quint64 loadGeneration_ = 0;
    ImageCommandParams params_;
    ImageFileList files_;
    ResultTexts results_;
    DocRecognitionHost recognition_{*this};
    LanguageChoice recognitionLanguage_;
    QRect presetArea_;
    QPoint presetScroll_;
    int pageHeight_ = 0, pageWidth_ = 0;
    CropPolygon polygon_;
    SaveTypeState saveType_;
    CommandTable commands_;
    QString panes_[5];

    DocFrame* frame_ = nullptr;
    QPointer<CVellocView> view_;
    ThumbStrip* strip_ = nullptr;
    QPointer<QObject> stripObject_;  // strip_ is used only while this is alive
    ImageCommandRunner* runner_ = nullptr;
    PdfExportRunner* exporter_ = nullptr;
};

// Converts an image to what the screen shows (32-bit RGB, top row first).
QImage ToQImage(const RasterImage& image);

}  // namespace velloc
