// The image view's mouse tools.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>

#include "command_rules.h"
#include "doc_frame.h"
#include "raster_image.h"
#include "stamp_dialog.h"
#include "ui_support.h"
#include "velloc_doc.h"
#include "velloc_ids.h"
#include "velloc_view.h"

namespace velloc {
namespace {

// Used only in UpdateCursor for the hand tool.
constexpr int kHandCursor = 175;

}  // namespace

void CVellocView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The middle button only records the press point and scroll.
    if (event->button() == Qt::MiddleButton) {
        pressPoint_ = p, pressScroll_ = ScrollPos();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The press scroll is kept because the hand tool scrolls relative to it and ApplyCrop converts
    // the rectangle with it.
    pressPoint_ = p, pressScroll_ = ScrollPos();
    const int tool = doc_.Tool();
    if (IsRectangleTool(tool)) {
        ForgetStamp();
        const RectTracker::Hit hit = tracker_.HitTest(p);
        // A press off the rectangle starts a new one there. A press on its edges or inside lets
        // the crop and capture tools move or resize it.
        if (hit == RectTracker::kOutside) {
            tracker_.Clear();
            tracker_.BeginDrag(RectTracker::kOutside, p);
        } else if (tool == kCmdCropTool || tool == kCmdCaptureRegionTool) {
            tracker_.BeginDrag(hit, p);
        } else {
            // Other rectangle tools hand the rectangle to recognition in image coordinates.
            // QRect(tl, br) includes br, so one pixel is taken off: client 10 to 110 at zoom 1
            // with no scroll gives 10 to 109, which is 100 pixels wide.
            const QPoint tl = ToImage(QPoint(tracker_.Left(), tracker_.Top()));
            const QPoint br = ToImage(QPoint(tracker_.Right(), tracker_.Bottom()));
            doc_.Recognition().RegionPressed(tool, QRect(tl, br - QPoint(1, 1)));
        }
        viewport()->update();
    } else if (tool == kCmdPolygonTool) {
        ants_.stop();
        // The old polygon is cleared only when a drag starts inside the image, so a plain click
        // keeps it.
        newPolygon_ = true;
    }
    // The stamp: after the dialog the first press anywhere picks it up, later presses only on its
    // rectangle.
    if (doc_.HasImage() && tool != kCmdHandTool && stamp_.Ready() && stamp_.Press(ToImage(p))) {
        stampPos_ = p;
        viewport()->setCursor(Qt::SizeAllCursor);
        viewport()->update();
        return;
    }
    // With no tool, the press arms a file drag, which the first move with the button held over the
    // image starts.
    if (doc_.HasImage() && tool == 0) fileDragArmed_ = true;
}

void CVellocView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The cursor follows the pointer even without an image.
    UpdateCursor(p);
    if (!doc_.HasImage()) return;
    if (tracker_.Dragging()) {
        tracker_.DragTo(p);
        viewport()->update();
        return;
    }
    const QPoint q = ToImage(p);
    const int tool = doc_.Tool();
    if (stamp_.Ready() && tool != kCmdHandTool && (stamp_.Dragging() || stamp_.Rect().contains(q)))
        viewport()->setCursor(Qt::SizeAllCursor);
    if (stamp_.Dragging() && tool != kCmdHandTool) {
        stampPos_ = p;
        viewport()->update();
        return;
    }
    // The remaining tools act only while the left button is held with the pointer over the image.
    if (!(event->buttons() & Qt::LeftButton) || !ImageInside(q)) return;
    if (newPolygon_) {
        doc_.Polygon().Clear();
        newPolygon_ = false;
    }
    if (tool == kCmdHandTool) {
        const QSize client = ClientSize();
        const QSize size = ScrollSize();
        // Scroll = press scroll + press point - pointer: pressing at x 200 with scroll 50 and
        // moving to 150 gives 100. An axis whose content fits the client stays at 0.
        horizontalScrollBar()->setValue(
            size.width() > client.width() ? pressScroll_.x() + pressPoint_.x() - p.x() : 0);
        verticalScrollBar()->setValue(
            size.height() > client.height() ? pressScroll_.y() + pressPoint_.y() - p.y() : 0);
        viewport()->update();
    } else if (tool == kCmdPolygonTool) {
        // With Shift held, the point sets the corner of a rectangular polygon; otherwise each move
        // adds a point.
        if (event->modifiers() & Qt::ShiftModifier)
            doc_.Polygon().SetRectangleCorner({q.x(), q.y()});
        else
            doc_.Polygon().AddDragPoint({q.x(), q.y()});
        viewport()->update();
    } else if (tool == 0 && fileDragArmed_) {
        // Disarmed before the drag starts, so one press starts at most one drag.
        fileDragArmed_ = false;
        DragFileOut();
    }
}

void CVellocView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (tracker_.Dragging()) {
        tracker_.EndDrag();
        viewport()->update();
    }
    const int tool = doc_.Tool();
    if (stamp_.Dragging() && tool != kCmdHandTool && doc_.HasImage()) {
        DropStamp(event->position().toPoint());
        return;
    }
    // Releasing without moving cancels the armed file drag.
    if (doc_.HasImage() && tool == 0) fileDragArmed_ = false;
    // When Close reports success, the ants restart from phase 0.
    if (tool == kCmdPolygonTool && doc_.Polygon().Close()) {
        phase_ = 0;
        ants_.start();
        viewport()->update();
    }
}

// Crops the image to the crop tool's rectangle (cut at the image's edges) and empties the rectangle.
void CVellocView::ApplyCrop() {
    const RasterImage* img = doc_.Image();
    if (img && !tracker_.Empty()) {
        const float z = doc_.Zoom();
        const long w = img->Width(), h = img->Height();
        // Converted with the scroll saved at the press and truncated: at zoom 0.5, a left of 40
        // with scroll 0 gives 80.
        long left = static_cast<long>((tracker_.Left() + pressScroll_.x()) / z);
        long top = static_cast<long>((tracker_.Top() + pressScroll_.y()) / z);
        long right = static_cast<long>((tracker_.Right() + pressScroll_.x()) / z);
        long bottom = static_cast<long>((tracker_.Bottom() + pressScroll_.y()) / z);
        // Clamped to 0 below and to the image's width and height above.
        left = std::max(left, 0L), top = std::max(top, 0L);
        right = std::min(right, w), bottom = std::min(bottom, h);
        if (left <= w && top <= h) doc_.CropImage(left, top, right, bottom);
    }
    tracker_.Clear();
    viewport()->update();
}

void CVellocView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    const int tool = doc_.Tool();
    const RasterImage* img = doc_.Image();
    if (tool == kCmdCropTool) {
        // The double click must fall on the rectangle.
        if (tracker_.HitTest(p) == RectTracker::kOutside || !img) return;
        ApplyCrop();
        return;
    }
    if (tool == kCmdPolygonTool) {
        // A polygon crop needs at least three points, and the ants stop only when the crop was
        // made.
        if (doc_.HasImage() && doc_.Polygon().Size() >= 3 && doc_.CropToPolygonNow()) ants_.stop();
        viewport()->update();
        return;
    }
    if (tool == kCmdCaptureRegionTool) {
        // Whether the answer is Yes or No, the area and press scroll are stored. Only Yes sets the
        // preset flag, and only Yes switches a frame in image mode to the other mode.
        const bool yes = AskString(kMsgUsePresetArea, MessageButtons::YesNo, MessageIcon::Question) == kIdYes;
        doc_.SetPresetCaptureArea(tracker_.Rect(), pressScroll_, yes);
        doc_.SetTool(0);
        tracker_.Clear();
        viewport()->update();
        if (yes && doc_.Frame() && doc_.Frame()->Mode() == kModeImage) doc_.Frame()->SwitchMode();
        return;
    }
    // Double clicks do nothing with the stamp tool or the region tools.
    if (tool == kCmdStampTool || IsRegionTool(tool)) return;
    const QPoint q = ToImage(p);
    // With no tool, a double click off the stamp switches the frame's mode. A double click on the
    // stamp reopens the stamp dialog for any remaining tool.
    if (tool == 0 && !stamp_.Rect().contains(q)) {
        if (doc_.Frame()) doc_.Frame()->SwitchMode();
        return;
    }
    if (stamp_.Rect().contains(q) && doc_.HasImage()) EditStamp();
}

void CVellocView::DropStamp(QPoint client) {
    viewport()->unsetCursor();
    const QPoint q = ToImage(client);
    // Every drop starts again from the display copy: dropping again moves the stamp.
    const RasterImage* base =
        stamp_.DisplayCopy() && stamp_.DisplayCopy()->Width() ? stamp_.DisplayCopy() : doc_.Image();
    // RestoreAndEdit pushes the undo copy before Drop draws, so one undo removes the stamp.
    doc_.RestoreAndEdit(*base, [&](RasterImage& image) { stamp_.Drop(image, q); });
    stampPos_ = QPoint();
    // The drop ends the stamp tool.
    doc_.SetTool(0);
    viewport()->update();
}

void CVellocView::EditStamp() {
    CTextStampDialog dialog(this, ProgramStampSettings());
    if (dialog.exec() != QDialog::Accepted) return;
    // Puts back the image without the stamp, with no undo copy, before the new settings are
    // stored.
    if (const RasterImage* copy = stamp_.DisplayCopy(); copy && copy->Width()) doc_.RestoreImage(*copy);
    ProgramStampSettings() = dialog.Settings();
    doc_.SetTool(kCmdStampTool);
    // The existing display copy is kept (false), so the next drop still starts from the image
    // without the stamp.
    ArmStamp(false);
}

void CVellocView::UpdateCursor(QPoint p) {
    const int tool = doc_.Tool();
    if (IsRectangleTool(tool))
        viewport()->setCursor(RectTracker::CursorFor(tracker_.HitTest(p)));
    else if (tool == kCmdPolygonTool)
        viewport()->setCursor(Qt::CrossCursor);
    else if (tool == kCmdHandTool)
        viewport()->setCursor(ResCursor(kHandCursor, Qt::OpenHandCursor));
    else
        viewport()->unsetCursor();
}

void CVellocView::DragFileOut() {
    // Without a file path there is nothing to drag.
    if (doc_.PathName().isEmpty()) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(doc_.PathName())});
    drag->setMimeData(data);
    // Offers copy or move, with copy as the default. QDrag takes ownership of the MIME data, and
    // exec returns once the drop is over.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

}  // namespace velloc
