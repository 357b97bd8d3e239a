#pragma once

#include <QCursor>
#include <QPoint>
#include <QRect>

class QPainter;

namespace velloc {

// The rubber-band rectangle of the rectangle tools: a rectangle in client coordinates with a dotted
// outline and eight resize handles outside it. Edges follow the left/top inclusive, right/bottom
// exclusive convention. UI thread only.
class RectTracker {
  public:
    enum Hit {
        kOutside = -1,
        kTopLeft,
        kTopRight,
        kBottomRight,
        kBottomLeft,
        kTop,
        kRight,
        kBottom,
        kLeft,
        kInside
    };
    static constexpr int kHandle = 7;

    bool Empty() const { return right_ <= left_ || bottom_ <= top_; }
    void Clear() { left_ = top_ = right_ = bottom_ = 0; }
    void Set(int left, int top, int right, int bottom);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    QRect Rect() const { return QRect(QPoint(left_, top_), QPoint(right_ - 1, bottom_ - 1)); }

    Hit HitTest(QPoint p) const;
    static Qt::CursorShape CursorFor(Hit hit);

    // A drag from the press point: a new rubber band (kOutside) or moving / resizing by a handle.
    void BeginDrag(Hit hit, QPoint p);
    void DragTo(QPoint p);
    // Normalises the rectangle; a rubber band without area becomes empty.
    void EndDrag();
    bool Dragging() const { return dragging_; }

    void Draw(QPainter& painter) const;

  private:
    QRect HandleRect(Hit hit) const;

    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool dragging_ = false;
    Hit dragHit_ = kOutside;
    QPoint dragStart_;
    int startLeft_ = 0, startTop_ = 0, startRight_ = 0, startBottom_ = 0;
};

}  // namespace velloc
