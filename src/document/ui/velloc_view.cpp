/*
 * Draws the document's image and follows its changes. The constructor connects the document's
 * imageChanged and zoomChanged signals to a recount of the scroll ranges followed by a repaint,
 * and connects toolChanged to OnToolChanged. paintEvent builds each exposed area in an off-screen
 * pixmap and copies it to the viewport in one step; the layers are the hatching, the image at the
 * current zoom, the tracker's rectangle, the polygon's marching ants and the dragged stamp.
 * ToImage maps client points to image points through the scroll position and the zoom, and the
 * wheel zooms around the pointer through ZoomAt.
 */
#include "velloc_view.h"

#include <QDrag>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

#include "command_rules.h"
#include "doc_frame.h"
#include "raster_image.h"
#include "ui_support.h"
#include "velloc_doc.h"
#include "zoom_rules.h"

namespace velloc {
namespace {

// Used only to form the ants timer's object name.
constexpr int kAntsTimer = 2028;
// Each tick moves the dashes one step, so a full cycle of eight steps takes about 2.7 seconds.
constexpr int kAntsPeriodMs = 333;

}  // namespace

CVellocView::CVellocView(CVellocDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), doc_(doc) {
    setObjectName(QStringLiteral("CVellocView"));
    // Mouse tracking delivers moves without a pressed button, so UpdateCursor can follow the tool
    // under the pointer.
    viewport()->setMouseTracking(true);
    // paintEvent fills every pixel of the exposed area, so Qt need not clear the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    ants_.setObjectName(QStringLiteral("timer%1").arg(kAntsTimer));
    ants_.setInterval(kAntsPeriodMs);
    connect(&ants_, &QTimer::timeout, this, &CVellocView::OnAntsTick);
    // A new image changes the content size, so the scroll ranges are recomputed before the
    // repaint.
    connect(&doc_, &CVellocDoc::imageChanged, this, [this] {
        UpdateScrollSizes();
        viewport()->update();
    });
    connect(&doc_, &CVellocDoc::zoomChanged, this, [this] {
        UpdateScrollSizes();
        viewport()->update();
    });
    connect(&doc_, &CVellocDoc::toolChanged, this, &CVellocView::OnToolChanged);
    // Sets the ranges for the initial 100 by 100 content before any image arrives.
    UpdateScrollSizes();
}

QSize CVellocView::ClientSize() const {
    return viewport()->size();
}

QPoint CVellocView::ScrollPos() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPoint CVellocView::ToImage(QPoint client) const {
    return ToImage(client, ScrollPos());
}

// Truncates toward zero. At zoom 0.5, client x 10 with scroll 20 gives (10 + 20) / 0.5 = 60; at
// zoom 2, a sum of 31 gives 15.
QPoint CVellocView::ToImage(QPoint client, QPoint scroll) const {
    const float z = doc_.Zoom();
    return QPoint(static_cast<int>((client.x() + scroll.x()) / z),
                  static_cast<int>((client.y() + scroll.y()) / z));
}

// False when there is no valid image. q is in image pixels, so the valid range is 0 to width - 1
// and 0 to height - 1.
bool CVellocView::ImageInside(QPoint q) const {
    const RasterImage* img = doc_.Image();
    return img && img->IsValid() && q.x() >= 0 && q.y() >= 0 && q.x() < static_cast<int>(img->Width()) &&
           q.y() < static_cast<int>(img->Height());
}

void CVellocView::ForgetStamp() {
    stamp_.Forget();
    viewport()->update();
}

bool CVellocView::ArmStamp(bool takeCopy) {
    if (takeCopy && doc_.Image()) stamp_.TakeDisplayCopy(*doc_.Image());
    const bool armed = stamp_.Arm();
    if (!armed) doc_.SetTool(0);
    // A null stampPos_ tells paintEvent not to draw the drag image until the pointer gives it a
    // position.
    stampPos_ = QPoint();
    viewport()->update();
    return armed;
}

// Without a valid image, scrollSize_ keeps its last value (100 by 100 at first). Each range is how
// far the content exceeds the client and is never negative: 1500 pixels of content in a 1000-pixel
// viewport give 0 to 500. A page step is one client length, and a single step is a tenth of it, at
// least 1.
void CVellocView::UpdateScrollSizes() {
    const RasterImage* img = doc_.Image();
    if (img && img->IsValid())
        scrollSize_ =
            QSize(ZoomedLength(img->Width(), doc_.Zoom()), ZoomedLength(img->Height(), doc_.Zoom()));
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, scrollSize_.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, scrollSize_.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
}

void CVellocView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A fit asked for before the view had a size is done on the first resize while visible. The
    // ranges are set after it so they match the fitted zoom.
    if (isVisible() && doc_.FitPending()) doc_.FitToView();
    UpdateScrollSizes();
}

void CVellocView::paintEvent(QPaintEvent* event) {
    const QRect clip = event->rect();
    // Nothing is exposed, so no buffer is made.
    if (clip.isEmpty()) return;
    QPixmap buffer(clip.size());
    buffer.fill(palette().window().color());
    {
        QPainter p(&buffer);
        // Shifts the painter so everything below draws in client coordinates while landing at the
        // buffer's origin.
        p.translate(-clip.topLeft());
        const QPoint scroll = ScrollPos();
        // C++ keeps the sign of %, so adding 8 and taking % 8 again gives 0 to 7: scroll x 13
        // gives -5, then 3. The hatching thus shifts with the scroll instead of staying fixed to
        // the window.
        p.setBrushOrigin(((-scroll.x()) % 8 + 8) % 8, ((-scroll.y()) % 8 + 8) % 8);
        p.fillRect(clip, QBrush(QColor(191, 191, 191), Qt::DiagCrossPattern));
        const QImage& shown = doc_.Shown();
        if (!shown.isNull()) {
            if (doc_.Zoom() < 1.0f) {
                // Reduced views are filtered, so that text stays readable; enlarged ones show the pixels.
                if (reducedKey_ != shown.cacheKey() || reduced_.size() != scrollSize_) {
                    reduced_ = shown.scaled(scrollSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    reducedKey_ = shown.cacheKey();
                }
                p.drawImage(-scroll, reduced_);
            } else if (doc_.Zoom() != 1.0f) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                // The target rectangle has the zoomed size, so the whole image is stretched to it.
                // Drawing starts at minus the scroll, so only the visible part lands in the clip.
                p.drawImage(QRect(-scroll, scrollSize_), shown);
            } else {
                p.drawImage(-scroll, shown);
            }
        }
        // The order sets the layering: the tracker's rectangle and the ants lie over the image,
        // and the stamp lies on top.
        tracker_.Draw(p);
        DrawAnts(p);
        // The stamp being dragged, at the zoom it will have in the image.
        if (stamp_.Dragging() && !stamp_.DragImage().isNull() && !stampPos_.isNull()) {
            // The drag image is scaled by the zoom so it matches the area it will cover once
            // dropped, with its top-left corner at the pointer.
            const QSize size = stamp_.DragImage().size() * doc_.Zoom();
            p.drawImage(QRect(stampPos_, size), stamp_.DragImage());
        }
    }
    // The whole composed area reaches the screen in one copy, so no partly drawn layers are ever
    // shown.
    QPainter window(viewport());
    window.drawPixmap(clip.topLeft(), buffer);
}

// Marching ants: pixels alternate in runs of four white and four black. The counter carries over
// from segment to segment, so the dashes run on around corners, and phase_ shifts the start each
// tick so the runs appear to move. Only segments between consecutive points are drawn, and nothing
// is drawn with fewer than three points or outside the polygon tool.
void CVellocView::DrawAnts(QPainter& painter) const {
    const auto& pts = doc_.Polygon().Points();
    if (pts.size() < 3 || doc_.Tool() != kCmdPolygonTool) return;
    const float z = doc_.Zoom();
    const QPoint s = ScrollPos();
    auto map = [&](const ImagePoint& q) {
        // Image to client is point * zoom - scroll, the inverse of ToImage.
        return QPoint(static_cast<int>(q.x * z - s.x()), static_cast<int>(q.y * z - s.y()));
    };
    int counter = phase_;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        QPoint a = map(pts[i]);
        const QPoint b = map(pts[i + 1]);
        // Bresenham's walk from a to b, one pixel at a time.
        const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
        const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
        int err = dx + dy;
        while (true) {
            painter.setPen(counter < 4 ? Qt::white : Qt::black);
            painter.drawPoint(a);
            counter = (counter + 1) % 8;
            // The break comes after drawing, so the end point b is painted too; it is painted
            // again as the next segment's start.
            if (a == b) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, a.rx() += sx;
            if (e2 <= dx) err += dx, a.ry() += sy;
        }
    }
}

void CVellocView::OnAntsTick() {
    phase_ = (phase_ + 1) % 8;
    viewport()->update();
}

// Removes what the old tool left on screen. The ants stop when leaving the polygon tool, a stamp
// drag is cancelled when switching to another tool, and the rectangle is cleared when leaving the
// crop, region or capture-region tools.
void CVellocView::OnToolChanged(int oldTool, int newTool) {
    if (oldTool == kCmdPolygonTool) ants_.stop();
    if (oldTool == kCmdStampTool && newTool != kCmdStampTool) stamp_.CancelDrag();
    if (oldTool == kCmdCropTool || IsRegionTool(oldTool) || oldTool == kCmdCaptureRegionTool)
        tracker_.Clear();
    viewport()->update();
}

// Zooms and, when the image is larger than the client, sets the scroll to (p + s) * 1.25 - p when
// zooming in and (p + s) * 0.8 - p when zooming out. Example: pointer x 100 with scroll 300 is
// zoomed x 400; 400 * 1.25 - 100 gives a new scroll of 400.
void CVellocView::ZoomAt(QPoint p, bool in) {
    const RasterImage* img = doc_.Image();
    const QSize client = ClientSize();
    const bool fits = scrollSize_.width() <= client.width() && scrollSize_.height() <= client.height();
    const QPoint s = ScrollPos();
    const QRect zoomed(QPoint(0, 0), scrollSize_);
    // The pointer counts as on the image only inside the zoomed content rectangle, measured in
    // content coordinates p + s.
    const bool inside = zoomed.contains(p + s) && img;
    if (in) {
        // When the whole image fits, or the zoom is already at its maximum, the zoom changes
        // without touching the scroll bars.
        if (fits || doc_.Zoom() >= kMaxZoom) {
            doc_.ZoomIn();
            return;
        }
        doc_.ZoomIn();
        if (inside) {
            horizontalScrollBar()->setValue(static_cast<int>((p.x() + s.x()) * 1.25 - p.x()));
            verticalScrollBar()->setValue(static_cast<int>((p.y() + s.y()) * 1.25 - p.y()));
        }
    } else {
        if (fits) {
            doc_.ZoomOut();
            return;
        }
        // When the image is larger than the client and the pointer is off it, zooming out does
        // nothing.
        if (!inside) return;
        doc_.ZoomOut();
        horizontalScrollBar()->setValue(static_cast<int>((p.x() + s.x()) * 0.8 - p.x()));
        verticalScrollBar()->setValue(static_cast<int>((p.y() + s.y()) * 0.8 - p.y()));
    }
}

void CVellocView::wheelEvent(QWheelEvent* event) {
    // Without an image the wheel does nothing. The base class is never called, so the wheel never
    // scrolls.
    if (!doc_.HasImage()) return;
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    // A turn towards the user (negative delta) zooms in at the pointer, away from the user zooms out.
    ZoomAt(event->position().toPoint(), delta < 0);
    event->accept();
}

void CVellocView::keyPressEvent(QKeyEvent* event) {
    // The crop rectangle applies on Enter as on a double click inside it; Esc drops it.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a finished rectangle reacts. While it is being dragged, Enter and Esc fall through to
    // the checks below.
    if (doc_.Tool() == kCmdCropTool && !tracker_.Dragging() && !tracker_.Empty() &&
        (enter || event->key() == Qt::Key_Escape)) {
        if (enter)
            ApplyCrop();
        else
            tracker_.Clear();
        viewport()->update();
        return;
    }
    // Esc during any drag cancels it and removes the rectangle.
    if (event->key() == Qt::Key_Escape && tracker_.Dragging()) {
        tracker_.EndDrag();
        tracker_.Clear();
        viewport()->update();
        return;
    }
    // Other keys keep the scroll area's own handling, such as the arrow keys scrolling.
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace velloc
