#pragma once

#include <cstdint>

namespace velloc {

// What a button code from outside (kThreadButton) does in the current state. Qt-free.
enum class ButtonAction { None, ToggleMode, ZoomIn, ZoomOut, NextImage, PreviousImage, TakePhoto, Message };

struct ButtonDecision {
    ButtonAction action = ButtonAction::None;
    int messageId = 0;  // for ButtonAction::Message, shown with an OK button
    bool operator==(const ButtonDecision&) const = default;
};

// The codes: 32 toggle view, 4 zoom in, 2 zoom out, 16 next image, 8 previous image, 64 and 65 take a
// photograph. Only the low byte of wParam counts; a non-zero lParam is ignored.
// mode is the frame's WorkMode.
ButtonDecision DecideButton(std::uint32_t wParam, std::uint32_t lParam, int mode, bool hasImage,
                            bool busyWithPhoto);

}  // namespace velloc
