/*
 * Keeps up to eight image copies around a position: Push records a state and drops the redo
 * copies, while Undo and Redo swap the caller's current image with the neighbouring slot, so
 * images move between history and caller without being copied.
 */
#include "undo_history.h"

#include <utility>

namespace velloc {

void UndoHistory::Push(const RasterImage* image) {
    // Only a full history (position 8) shifts every slot down by one and loses slot 0, so the new
    // copy lands in slot 7.
    if (position_ > kSlots - 1) {
        for (int i = 0; i < kSlots - 1; ++i)
            slots_[i] = std::move(slots_[i + 1]);
        slots_[kSlots - 1].reset();
        position_ = kSlots - 1;
    }
    for (int i = position_; i < kSlots; ++i)
        slots_[i].reset();
    if (image && image->IsValid()) {
        slots_[position_] = std::make_unique<RasterImage>(*image);
        ++position_;
    }
}

bool UndoHistory::Undo(std::unique_ptr<RasterImage>& current) {
    if (position_ == 0) return false;
    --position_;
    std::swap(current, slots_[position_]);
    return true;
}

bool UndoHistory::Redo(std::unique_ptr<RasterImage>& current) {
    if (!CanRedo()) return false;
    std::swap(current, slots_[position_]);
    ++position_;
    return true;
}

void UndoHistory::Clear() {
    for (auto& slot : slots_)
        slot.reset();
    position_ = 0;
}

}  // namespace velloc
