#include "stamp_tool.h"

#include "raster_image.h"
#include "stamp_image.h"

namespace velloc {

TextStampSettings& ProgramStampSettings() {
    static TextStampSettings settings;
    return settings;
}

void StampTool::TakeDisplayCopy(const RasterImage& image) {
    display_ = std::make_unique<RasterImage>(image);
}

void StampTool::Forget() {
    drag_ = QImage();
    display_.reset();
    rect_ = QRect();
    ready_ = false;
    dragging_ = false;
}

bool StampTool::Arm() {
    drag_ = StampDragImage(rasterizer_, ProgramStampSettings());
    if (drag_.isNull()) {
        Forget();
        return false;
    }
    ready_ = true;
    dragging_ = true;
    return true;
}

bool StampTool::Press(QPoint q) {
    if (ready_ && !dragging_ && rect_.contains(q)) dragging_ = true;
    return dragging_;
}

int StampTool::Drop(RasterImage& image, QPoint q) {
    // The drop point is the stamp's top-left corner, where the drag image showed it: DrawTextBlock takes
    // the bottom row, and the centre or right edge for centred or right-aligned text.
    TextStampSettings& s = ProgramStampSettings();
    NormaliseStampSettings(s);
    const int x = q.x() + (s.alignment == 1 ? drag_.width() / 2 : s.alignment == 2 ? drag_.width() : 0);
    const int result = image.DrawTextBlock(&rasterizer_, x, q.y() + drag_.height() - 1, s);
    rect_ = QRect(q, drag_.size()).adjusted(-5, -5, 5, 5);
    dragging_ = false;
    return result;
}

}  // namespace velloc
