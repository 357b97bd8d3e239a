#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>

#include "qt_text_rasterizer.h"
#include "text_stamp.h"

namespace velloc {

class RasterImage;

// The program's one stamp settings record: zero-filled at start, never loaded or stored. UI thread only.
TextStampSettings& ProgramStampSettings();

// The text stamp as the image view places it: the drag image, the stamp's rectangle, the ready and
// dragging flags and the display copy (the image as it was when the stamp was set up, which every drop
// starts from again). The view owns one and feeds it its mouse events in image coordinates.
// UI thread only.
class StampTool {
  public:
    bool Ready() const { return ready_; }
    bool Dragging() const { return dragging_; }
    // Where the stamp was last dropped, image coordinates, grown by 5 pixels on every side.
    QRect Rect() const { return rect_; }
    const QImage& DragImage() const { return drag_; }
    // The display copy: taken when the stamp tool is chosen; null before.
    void TakeDisplayCopy(const RasterImage& image);
    const RasterImage* DisplayCopy() const { return display_.get(); }

    // Forgets the stamp: rectangle, drag image and display copy emptied, not ready, no drag.
    void Forget();
    // After the stamp dialog's OK: renders the drag image for the settings and arms the drag so that the
    // next press anywhere on the image picks the stamp up. False (and forgotten) when the text measures
    // empty.
    bool Arm();
    // Drops a pending drag without drawing (the stamp tool was left before the stamp was placed).
    void CancelDrag() { dragging_ = false; }
    // A press at image point q: picks the stamp up when it is ready and q lies on its rectangle (or the
    // drag is armed). True while a drag runs.
    bool Press(QPoint q);
    // The drop at image point q (the stamp's top-left corner): draws the stamp into the image; the
    // rectangle follows; the drag ends. Returns DrawTextBlock's result.
    int Drop(RasterImage& image, QPoint q);

  private:
    QtTextRasterizer rasterizer_;
    QImage drag_;
    std::unique_ptr<RasterImage> display_;
    QRect rect_;
    bool ready_ = false;
    bool dragging_ = false;
};

}  // namespace velloc
