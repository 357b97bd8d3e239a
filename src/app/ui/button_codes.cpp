#include "button_codes.h"

namespace velloc {
namespace {

constexpr int kImageMode = 101;

}  // namespace

ButtonDecision DecideButton(std::uint32_t wParam, std::uint32_t lParam, int mode, bool hasImage,
                            bool busyWithPhoto) {
    if (lParam != 0) return {};
    const int code = static_cast<int>(wParam & 0xFF);
    const bool imageMode = mode == kImageMode;
    switch (code) {
        case 32:
            return {ButtonAction::ToggleMode, 0};
        case 4:
        case 2:
        case 16:
        case 8: {
            if (!imageMode) return {ButtonAction::Message, 61458};
            if (!hasImage) return {ButtonAction::Message, 61453};
            const ButtonAction action = code == 4    ? ButtonAction::ZoomIn
                                        : code == 2  ? ButtonAction::ZoomOut
                                        : code == 16 ? ButtonAction::NextImage
                                                     : ButtonAction::PreviousImage;
            return {action, 0};
        }
        case 64:
        case 65:
            if (imageMode) return {ButtonAction::Message, 61456};
            if (busyWithPhoto) return {ButtonAction::Message, 61819};
            return {ButtonAction::TakePhoto, 0};
        default:
            return {};
    }
}

}  // namespace velloc
