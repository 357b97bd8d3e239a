/*
 * Implements the document: it owns the current RasterImage, its undo history, the recognised texts
 * by path, the zoom and the active tool, and turns them into what the view and frame show.
 * OpenDocumentFile and ShowImageFile load a file, ask about unsaved edits, then run AfterLoad,
 * which resets zoom and tool and rebuilds the screen image through ImageReplaced. Edits go through
 * ReplaceImage or RestoreAndEdit, which push onto the undo history before swapping the image.
 * Frame and view are checked before each use, and Strip() hands out the strip only while
 * stripObject_ is set. Status-bar texts are cached in panes_ and sent to the frame.
 */
#include "velloc_doc.h"

#include <QFileInfo>

#include "code_page.h"
#include "command_rules.h"
#include "config_file.h"
#include "doc_frame.h"
#include "file_failure.h"
#include "image_command_runner.h"
#include "image_format.h"
#include "pdf_export_runner.h"
#include "pixel_rows.h"
#include "status_texts.h"
#include "ui_support.h"
#include "velloc_ids.h"
#include "velloc_view.h"
#include "zoom_rules.h"

namespace velloc {

// Works row by row: TopDownRgbRow fills three bytes per pixel, top row first, and these are packed
// into 32-bit pixels. An invalid image gives a null QImage.
QImage ToQImage(const RasterImage& image) {
    if (!image.IsValid()) return {};
    const int w = static_cast<int>(image.Width()), h = static_cast<int>(image.Height());
    // 32-bit pixels: the view draws them fastest.
    QImage out(w, h, QImage::Format_RGB32);
    // One row buffer is reused for every row. Its size is computed in size_t.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        TopDownRgbRow(image, static_cast<uint32_t>(y), row.data());
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            dst[x] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    }
    return out;
}

CVellocDoc::CVellocDoc(QObject* parent)
    : DocumentInterface(parent), runner_(new ImageCommandRunner(this)), exporter_(new PdfExportRunner(this)) {
    connect(runner_, &ImageCommandRunner::finished, this, &CVellocDoc::OnCommandDone);
    connect(exporter_, &PdfExportRunner::finished, this, &CVellocDoc::OnExportDone);
    BuildCommands();
}

// The runners, children, wait for their workers when they go.
CVellocDoc::~CVellocDoc() = default;

bool CVellocDoc::Busy() const {
    // The document counts as busy while either an image command or a PDF export runs.
    return runner_->Running() || exporter_->Running();
}

void CVellocDoc::SetView(CVellocView* view) {
    view_ = view;
}

void CVellocDoc::SetStrip(ThumbStrip* strip) {
    strip_ = strip;
    // The strip's QObject is kept so Strip() can tell when the strip is gone.
    stripObject_ = strip ? strip->StripObject() : nullptr;
}

CVellocView* CVellocDoc::View() const {
    return view_;
}

ThumbStrip* CVellocDoc::Strip() const {
    // Returns null once stripObject_ is cleared, even though strip_ still holds the old pointer.
    return stripObject_ ? strip_ : nullptr;
}

QString CVellocDoc::ResultFor(const QString& path) const {
    return QString::fromStdU16String(results_.Text(path.toStdU16String()));
}

bool CVellocDoc::ImageMode() const {
    // Without a frame, image mode is assumed.
    return !frame_ || frame_->Mode() == kModeImage;
}

QWidget* CVellocDoc::DialogParent() const {
    // Dialogs prefer the frame's window, then the view's window, else null.
    if (frame_ && frame_->Window()) return frame_->Window();
    return view_ ? view_->window() : nullptr;
}

bool CVellocDoc::ImageExceedsView() const {
    if (!HasImage() || !view_) return false;
    const QSize client = view_->ClientSize();
    return ZoomedLength(image_->Width(), zoom_) > client.width() ||
           ZoomedLength(image_->Height(), zoom_) > client.height();
}

// The steps shared by opening and showing a file once the new image is in place.
void CVellocDoc::AfterLoad() {
    ++loadGeneration_;
    const QSize client = view_ ? view_->ClientSize() : QSize(0, 0);
    // Without a view, the fit is worked out against a 0x0 client. Without an image, the zoom is 1.
    zoom_ =
        HasImage() ? FitZoomOnOpen(image_->Width(), image_->Height(), client.width(), client.height()) : 1.0f;
    // Marks that the fit was made while the view was hidden. FitToView clears the flag.
    fitPending_ = HasImage() && view_ && !view_->isVisible();
    // SetTool(0) leaves any tool and drops polygon points if the polygon tool was active.
    SetTool(0);
    if (view_) view_->ForgetStamp();
    ImageReplaced();
    emit zoomChanged();
}

// The image changed: the display copy and the screen image follow, the view repaints.
void CVellocDoc::ImageReplaced() {
    shown_ = HasImage() ? ToQImage(*image_) : QImage();
    emit imageChanged();
}

bool CVellocDoc::OpenDocumentFile(const QString& path) {
    // Takes the text after the last dot, lowercased, so "scan.JPG" gives "jpg". The "x." prefix
    // gives the format rule a file name with that extension. A path without a dot gives an empty
    // extension and is refused.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    const uint32_t format = FormatByThreeLetterRule(QStringLiteral("x.").append(ext).toStdU16String());
    if (ext.isEmpty() || format == kFormatUnknown) return false;
    // The file is read before anything changes: a file that cannot be opened says why and leaves the
    // image that was shown, with its edits, as it was.
    auto image = std::make_unique<RasterImage>();
    image->Load(path.toStdString(), format);
    if (!image->IsValid()) {
        // The message comes from LoadFailureText, and the document is left unchanged.
        ShowFixedText(QString::fromStdU16String(LoadFailureText(path.toStdString(), image->LastError())));
        return false;
    }
    // The save-modified check runs whenever another file replaces this one: it keeps an edited result text
    // even when the image itself has no changes.
    SaveModified();
    // SaveModified has already cleared the undo history. Clearing it again keeps the new file's
    // history empty.
    image_ = std::move(image);
    undo_.Clear();
    path_ = path;
    saveType_.ReturnToImageFormat(image_->Format());
    // A strip appends the path to the document's file list itself. Without one, the path goes
    // straight into files_, so it is listed once either way.
    if (ThumbStrip* strip = Strip())
        strip->AddFile(path);
    else
        files_.Append(path.toStdU16String());
    AfterLoad();
    UpdateStatusBar(StatusPanes::kAll);
    if (frame_) frame_->ShowResultText(ResultFor(path));
    return true;
}

bool CVellocDoc::ShowImageFile(const QString& path) {
    // An empty path empties the document: no image, no undo. path_ becomes the second
    // '\n'-separated field of the document template string, or empty if there is none. Zoom and
    // tool stay as they were.
    if (path.isEmpty()) {
        SaveModified();
        image_.reset();
        ++loadGeneration_;
        undo_.Clear();
        const QStringList fields = ResString(kStrDocumentTemplate).split(QLatin1Char('\n'));
        path_ = fields.value(1);
        ImageReplaced();
        UpdateStatusBar(StatusPanes::kAll);
        return true;
    }
    const uint32_t format = FormatByDocumentRule(path.toStdU16String());
    // An unknown format returns true and changes nothing.
    if (format == kFormatUnknown) return true;
    // Edits of the image shown so far are offered for saving before they would be lost, and its undo
    // copies never leak into the next file.
    SaveModified();
    undo_.Clear();
    // The old image is dropped before loading, and the load result is not checked here.
    image_ = std::make_unique<RasterImage>();
    image_->Load(path.toStdString(), format);
    // Showing a file always switches the frame back to image mode.
    if (frame_ && frame_->Mode() != kModeImage) frame_->SwitchMode();
    path_ = path;
    // Unlike OpenDocumentFile, this path adds the file to the recent list.
    AddRecentFile(path);
    saveType_.ReturnToImageFormat(image_->Format());
    AfterLoad();
    UpdateStatusBar(StatusPanes::kAll);
    if (frame_) frame_->ShowResultText(ResultFor(path));
    return true;
}

void CVellocDoc::KeepShownText() {
    // An emptied result view forgets the image's text.
    if (frame_ && !path_.isEmpty())
        results_.Keep(path_.toStdU16String(), frame_->ResultText().toStdU16String());
}

bool CVellocDoc::ConfirmDropResults(const std::vector<QString>& paths) {
    // The result view's text is stored first, so edits still on screen count among the texts to
    // confirm.
    KeepShownText();
    std::vector<std::u16string> keys;
    for (const QString& path : paths)
        keys.push_back(path.toStdU16String());
    return recognition_.ConfirmDrop(keys);
}

bool CVellocDoc::ConfirmDropAllResults() {
    KeepShownText();
    std::vector<std::u16string> keys;
    // Every path that has a text is offered, not only those of the selected files.
    for (const auto& [path, text] : results_.Entries())
        keys.push_back(path);
    return recognition_.ConfirmDrop(keys);
}

bool CVellocDoc::ConfirmClose() {
    // Closing asks the same question as dropping all texts.
    return ConfirmDropAllResults();
}

bool CVellocDoc::SaveModified() {
    KeepShownText();
    // Position() > 0 means the image has edits. A Yes saves to the current path if there is an
    // image, and any other answer discards the edits. The undo history is cleared and true is
    // returned in every case.
    if (undo_.Position() > 0) {
        const int answer = AskString(kMsgSaveChanges, MessageButtons::YesNo, MessageIcon::Question,
                                     QStringLiteral("\r\n") + path_);
        if (answer == kIdYes && HasImage()) SaveDocument(path_);
    }
    undo_.Clear();
    return true;
}

QString CVellocDoc::Title() const {
    return QFileInfo(path_).fileName();
}

void CVellocDoc::ThumbnailClicked(const QString& path) {
    if (frame_) frame_->ShowResultText(ResultFor(path));
}

void CVellocDoc::UpdateStatusBar(StatusPanes panes) {
    // The zoom pane is refreshed on every call; panes 0 to 3 only for kAll.
    panes_[4] = QString::fromStdU16String(ZoomPaneText(zoom_));
    if (panes == StatusPanes::kAll) {
        ThumbStrip* strip = Strip();
        // Without a strip, the last file counts as current. For example, 3 files give index 2 of
        // 3, and none gives -1 of 0.
        const long current = strip ? strip->CurrentIndex() : static_cast<long>(files_.Size()) - 1;
        const long count = strip ? strip->Count() : static_cast<long>(files_.Size());
        panes_[0] =
            QString::fromStdU16String(IndexPaneText(static_cast<int>(current), static_cast<int>(count)));
        panes_[1] = QString::fromStdU16String(NamePaneText(path_.toStdU16String()));
        if (HasImage()) {
            panes_[2] = QString::fromStdU16String(SizePaneText(image_->TotalSize()));
            panes_[3] =
                QString::fromStdU16String(DimsPaneText(image_->Width(), image_->Height(), image_->Bpp()));
        } else {
            panes_[2].clear();
            panes_[3].clear();
        }
    }
    // Without a frame, the texts are only cached in panes_.
    if (!frame_) return;
    if (panes == StatusPanes::kAll)
        for (int pane = 0; pane < 4; ++pane)
            frame_->SetPaneText(pane, panes_[pane]);
    frame_->SetPaneText(4, panes_[4]);
}

void CVellocDoc::ChooseTool(int id) {
    // Choosing an active toggle tool again switches back to no tool (0).
    SetTool(IsToggleTool(id) && tool_ == id ? 0 : id);
}

void CVellocDoc::SetTool(int id) {
    const int old = tool_;
    // Also runs when the polygon tool is chosen again while active, so a repeat choice starts a
    // fresh polygon.
    if (old == kCmdPolygonTool) polygon_.Clear();
    tool_ = id;
    if (frame_ && old != id) {
        // The crop tool says in the status bar how its rectangle is applied.
        QString hint;
        if (id == kCmdCropTool) {
            hint = ResString(kStrCropHint);
            if (hint.isEmpty())
                hint = QStringLiteral(
                    "Crop: drag a rectangle over the image, then press Enter or double-click "
                    "inside it. Esc cancels.");
        }
        frame_->ShowToolHint(hint);
    }
    // toolChanged also fires for a repeat choice of the polygon tool or a rectangle tool, not only
    // on a real change.
    if (old != id || old == kCmdPolygonTool || IsRectangleTool(old)) emit toolChanged(old, id);
}

void CVellocDoc::FitToView() {
    fitPending_ = false;
    if (!HasImage() || !view_) return;
    const QSize client = view_->ClientSize();
    zoom_ = FitZoomOnOpen(image_->Width(), image_->Height(), client.width(), client.height());
    emit zoomChanged();
    UpdateStatusBar(StatusPanes::kZoom);
}

void CVellocDoc::ZoomIn() {
    // At the zoom limit nothing changes and no signal is sent.
    if (!CanZoomIn(zoom_)) return;
    zoom_ = ZoomInStep(zoom_);
    emit zoomChanged();
    UpdateStatusBar(StatusPanes::kZoom);
}

void CVellocDoc::ZoomOut() {
    if (!CanZoomOut(zoom_)) return;
    zoom_ = ZoomOutStep(zoom_);
    emit zoomChanged();
    UpdateStatusBar(StatusPanes::kZoom);
}

void CVellocDoc::ActualSize() {
    zoom_ = 1.0f;
    emit zoomChanged();
    UpdateStatusBar(StatusPanes::kZoom);
}

void CVellocDoc::DoUndo() {
    // Polygon points are dropped even when there is nothing to undo.
    polygon_.Clear();
    // Undo swaps image_ in place. False means nothing to undo, and then nothing is repainted.
    if (!undo_.Undo(image_)) return;
    ImageReplaced();
    UpdateStatusBar(StatusPanes::kAll);
}

void CVellocDoc::DoRedo() {
    polygon_.Clear();
    if (!undo_.Redo(image_)) return;
    ImageReplaced();
    UpdateStatusBar(StatusPanes::kAll);
}

void CVellocDoc::ReplaceImage(std::unique_ptr<RasterImage> image) {
    // The current image goes onto the undo history before it is replaced.
    undo_.Push(image_.get());
    image_ = std::move(image);
    ImageReplaced();
    UpdateStatusBar(StatusPanes::kAll);
}

void CVellocDoc::RestoreAndEdit(const RasterImage& restored, const std::function<void(RasterImage&)>& edit) {
    // Push receives the restored copy before edit runs, not image_.
    auto image = std::make_unique<RasterImage>(restored);
    undo_.Push(image.get());
    edit(*image);
    image_ = std::move(image);
    ImageReplaced();
    UpdateStatusBar(StatusPanes::kAll);
}

void CVellocDoc::RestoreImage(const RasterImage& restored) {
    // No undo step and no status update, only a new screen image.
    image_ = std::make_unique<RasterImage>(restored);
    ImageReplaced();
}

bool CVellocDoc::CropImage(long left, long top, long right, long bottom) {
    if (!HasImage()) return false;
    // The crop works on a copy, so a failed crop leaves the image and the undo history untouched.
    auto copy = std::make_unique<RasterImage>(*image_);
    if (!copy->CropTo(left, top, right, bottom)) return false;
    ReplaceImage(std::move(copy));
    return true;
}

bool CVellocDoc::CropToPolygonNow() {
    // A polygon needs at least three points.
    if (!HasImage() || polygon_.Size() < 3) return false;
    auto copy = std::make_unique<RasterImage>(*image_);
    if (!CropToPolygon(*copy, polygon_.Points())) return false;
    // The points are cleared only after a successful crop.
    polygon_.Clear();
    ReplaceImage(std::move(copy));
    return true;
}

void CVellocDoc::SetPresetCaptureArea(const QRect& area, const QPoint& scroll, bool apply) {
    // With apply false, only the scroll position is recorded.
    if (apply) {
        presetArea_ = area;
        if (frame_) frame_->SetPresetArea(1);
        if (ConfigFile* config = AppConfig())
            config->SetString(u"sizePicture", u"Preinstall", u"TAKE_PHOTOS_SET");
    }
    presetScroll_ = scroll;
}

void CVellocDoc::OnFrameCreated(CMainFrame* frame) {
    (void)frame;  // the program wires frame, view and strip through SetFrame / SetView / SetStrip
}

void CVellocDoc::OnOperationFinished(int commandId) {
    (void)commandId;  // the result was applied when the worker finished; views are already updated
}

}  // namespace velloc
