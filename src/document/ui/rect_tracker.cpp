/*
 * Keeps a rubber-band rectangle in client coordinates and turns mouse presses into drags that
 * create, move or resize it. HitTest finds which handle or area a point hits, and CursorFor maps
 * that hit to a cursor shape. A drag is BeginDrag, any number of DragTo, then EndDrag, in that
 * order. BeginDrag records the starting edges, DragTo rebuilds the edges from them plus the
 * pointer offset, and EndDrag normalises the result. Draw normalises the edges itself, so a band
 * inverted mid-drag still shows.
 */
#include "rect_tracker.h"

#include <QPainter>
#include <algorithm>

namespace velloc {

void RectTracker::Set(int left, int top, int right, int bottom) {
    left_ = left, top_ = top, right_ = right, bottom_ = bottom;
}

QRect RectTracker::HandleRect(Hit hit) const {
    const int h = kHandle;
    // cx and cy are the top-left corner of a handle centred on an edge. For example, left 10,
    // right 30 and h 7 give 20 - 3 = 17, so the handle spans 17..23.
    const int cx = (left_ + right_) / 2 - h / 2, cy = (top_ + bottom_) / 2 - h / 2;
    switch (hit) {
        case kTopLeft:
            // Corner handles sit just outside the rectangle. Since right/bottom are exclusive,
            // right_ and bottom_ are already the first pixels outside it.
            return QRect(left_ - h, top_ - h, h, h);
        case kTopRight:
            return QRect(right_, top_ - h, h, h);
        case kBottomRight:
            return QRect(right_, bottom_, h, h);
        case kBottomLeft:
            return QRect(left_ - h, bottom_, h, h);
        case kTop:
            return QRect(cx, top_ - h, h, h);
        case kRight:
            return QRect(right_, cy, h, h);
        case kBottom:
            return QRect(cx, bottom_, h, h);
        case kLeft:
            return QRect(left_ - h, cy, h, h);
        default:
            return {};
    }
}

RectTracker::Hit RectTracker::HitTest(QPoint p) const {
    // An empty rectangle has no handles and no inside, so every press on it starts a new band.
    if (Empty()) return kOutside;
    // Handles are tested before the inside. Where handles overlap on a very small rectangle, the
    // first one in this list wins.
    for (Hit h : {kTopLeft, kTopRight, kBottomRight, kBottomLeft, kTop, kRight, kBottom, kLeft})
        if (HandleRect(h).contains(p)) return h;
    if (p.x() >= left_ && p.x() < right_ && p.y() >= top_ && p.y() < bottom_) return kInside;
    return kOutside;
}

Qt::CursorShape RectTracker::CursorFor(Hit hit) {
    switch (hit) {
        case kTopLeft:
        case kBottomRight:
            return Qt::SizeFDiagCursor;
        case kTopRight:
        case kBottomLeft:
            return Qt::SizeBDiagCursor;
        case kTop:
        case kBottom:
            return Qt::SizeVerCursor;
        case kLeft:
        case kRight:
            return Qt::SizeHorCursor;
        case kInside:
            return Qt::SizeAllCursor;
        default:
            return Qt::CrossCursor;
    }
}

void RectTracker::BeginDrag(Hit hit, QPoint p) {
    dragging_ = true;
    dragHit_ = hit;
    dragStart_ = p;
    // A new band collapses to the press point, so DragTo grows it from there.
    if (hit == kOutside) Set(p.x(), p.y(), p.x(), p.y());
    // Every DragTo works from these start edges, not from the current ones, so successive moves do
    // not add up.
    startLeft_ = left_, startTop_ = top_, startRight_ = right_, startBottom_ = bottom_;
}

void RectTracker::DragTo(QPoint p) {
    if (!dragging_) return;
    // For example, a kInside drag that starts at (5,5) and moves to (8,4) gives dx 3 and dy -1,
    // and every edge shifts by that.
    const int dx = p.x() - dragStart_.x(), dy = p.y() - dragStart_.y();
    int l = startLeft_, t = startTop_, r = startRight_, b = startBottom_;
    switch (dragHit_) {
        case kOutside:
            // The press corner stays put and the far corner follows the pointer, so right may fall
            // below left until EndDrag.
            r = p.x(), b = p.y();
            break;  // inversion allowed while dragging
        case kInside:
            l += dx, r += dx, t += dy, b += dy;
            break;
        case kTopLeft:
            l += dx, t += dy;
            break;
        case kTopRight:
            r += dx, t += dy;
            break;
        case kBottomRight:
            r += dx, b += dy;
            break;
        case kBottomLeft:
            l += dx, b += dy;
            break;
        case kTop:
            t += dy;
            break;
        case kRight:
            r += dx;
            break;
        case kBottom:
            b += dy;
            break;
        case kLeft:
            l += dx;
            break;
    }
    Set(l, t, r, b);
}

void RectTracker::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    // Swaps inverted edges, for example left 40 and right 10 become 10 and 40. This also covers a
    // handle dragged past the opposite edge.
    Set(std::min(left_, right_), std::min(top_, bottom_), std::max(left_, right_), std::max(top_, bottom_));
    // A result with zero width or height is reset to all-zero edges.
    if (Empty()) Clear();
}

void RectTracker::Draw(QPainter& painter) const {
    const int l = std::min(left_, right_), r = std::max(left_, right_);
    const int t = std::min(top_, bottom_), b = std::max(top_, bottom_);
    // Nothing is drawn for a rectangle without area.
    if (r <= l || b <= t) return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // QRect corners are inclusive, so 1 comes off the exclusive right and bottom edges.
    painter.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
    // Handles are hidden only while a new band is being drawn. Move and resize drags keep them.
    if (!dragging_ || dragHit_ != kOutside) {
        for (Hit h : {kTopLeft, kTopRight, kBottomRight, kBottomLeft, kTop, kRight, kBottom, kLeft})
            painter.fillRect(HandleRect(h), Qt::black);
    }
    painter.restore();
}

}  // namespace velloc
