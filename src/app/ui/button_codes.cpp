/*
 * Maps a button code from outside to an action or a message id, testing the view mode before the
 * image or photo state.
 */
#include "button_codes.h"

#include "velloc_ids.h"

namespace velloc {

ButtonDecision DecideButton(std::uint32_t wParam, std::uint32_t lParam, int mode, bool hasImage,
                            bool busyWithPhoto) {
    // Any non-zero lParam gives the default decision: action None with message id 0.
    if (lParam != 0) return {};
    // For example, wParam 0x0104 keeps 0x04, which is zoom in.
    const int code = static_cast<int>(wParam & 0xFF);
    const bool imageMode = mode == kModeImage;
    switch (code) {
        case 32:
            return {ButtonAction::ToggleMode, 0};
        case 4:
        case 2:
        case 16:
        case 8: {
            // The need for the image view is reported before a missing image.
            if (!imageMode) return {ButtonAction::Message, kMsgButtonNeedsImageView};
            if (!hasImage) return {ButtonAction::Message, kMsgNoImage};
            const ButtonAction action = code == 4    ? ButtonAction::ZoomIn
                                        : code == 2  ? ButtonAction::ZoomOut
                                        : code == 16 ? ButtonAction::NextImage
                                                     : ButtonAction::PreviousImage;
            return {action, 0};
        }
        case 64:
        case 65:
            // Photo codes act only outside the image view, and only when no photograph is being
            // taken.
            if (imageMode) return {ButtonAction::Message, kMsgPhotoNeedsVideo};
            if (busyWithPhoto) return {ButtonAction::Message, kMsgPhotoBusy};
            return {ButtonAction::TakePhoto, 0};
        default:
            return {};
    }
}

}  // namespace velloc
