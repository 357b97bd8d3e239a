#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "raster_image.h"

namespace velloc {

// The document's undo history: 8 slots of owned image copies and a position 0..8. Slots below the position
// hold earlier states (undo), the slot at the position may hold a later state (redo).
// UI thread only; the document owns it and the images in it.
class UndoHistory {
  public:
    static constexpr int kSlots = 8;

    // Called before a change of the image. A full history drops its oldest copy; every redo copy from the
    // position on is discarded; then a copy of a valid image (pixels, selection, alpha) is kept.
    void Push(const RasterImage* image);
    // Exchanges the current image with the slot below the position. False (nothing changed) at position 0.
    bool Undo(std::unique_ptr<RasterImage>& current);
    // Exchanges the current image with the slot at the position. False when there is no redo copy.
    bool Redo(std::unique_ptr<RasterImage>& current);
    // Deletes every copy; the position becomes 0.
    void Clear();

    int Position() const { return position_; }
    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < kSlots && slots_[position_] != nullptr; }
    const RasterImage* Slot(int index) const { return slots_.at(index).get(); }

  private:
    std::array<std::unique_ptr<RasterImage>, kSlots> slots_;
    int position_ = 0;
};

}  // namespace velloc
