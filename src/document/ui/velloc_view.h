#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "rect_tracker.h"
#include "stamp_tool.h"

namespace velloc {

class CVellocDoc;

// The image view: draws the document's image at its zoom over a hatched background through an
// off-screen buffer, scrolls it, and turns mouse input into the document's tools (crop rectangle,
// polygon crop, capture region, hand, wheel zoom, dragging the file out). UI thread only; it reads the
// document's screen image, which the document replaces only on the UI thread.
class CVellocView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    CVellocView(CVellocDoc& doc, QWidget* parent = nullptr);

    QSize ClientSize() const;
    QPoint ScrollPos() const;
    // Image coordinates of a client point: trunc((p + scroll) / zoom), y from the top row.
    QPoint ToImage(QPoint client) const;
    QPoint ToImage(QPoint client, QPoint scroll) const;
    RectTracker& Tracker() { return tracker_; }
    bool AntsRunning() const { return ants_.isActive(); }
    int AntsPhase() const { return phase_; }
    QSize ScrollSize() const { return scrollSize_; }

    // The text stamp: forgotten on every open and on a press with a rectangle tool.
    void ForgetStamp();
    StampTool& Stamp() { return stamp_; }
    // After the stamp dialog's OK: takes the display copy (when `takeCopy`), renders the drag image and arms
    // the drag; false (tool 0) when the text is empty.
    bool ArmStamp(bool takeCopy);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ApplyCrop();
    void UpdateScrollSizes();
    void OnToolChanged(int oldTool, int newTool);
    void OnAntsTick();
    void UpdateCursor(QPoint p);
    void DrawAnts(QPainter& painter) const;
    bool ImageInside(QPoint image) const;
    void DragFileOut();
    void ZoomAt(QPoint p, bool in);

    CVellocDoc& doc_;
    RectTracker tracker_;
    QTimer ants_;
    int phase_ = 0;
    QPoint pressPoint_;
    QPoint pressScroll_;
    bool newPolygon_ = false;
    bool fileDragArmed_ = false;
    StampTool stamp_;
    QPoint stampPos_;  // client point of the stamp being dragged (its top-left corner)
    void EditStamp();
    void DropStamp(QPoint client);
    QSize scrollSize_{100, 100};
    // The shown image scaled down smoothly for the current zoom (below 100 %), made once per image and size.
    QImage reduced_;
    qint64 reducedKey_ = 0;
};

}  // namespace velloc
