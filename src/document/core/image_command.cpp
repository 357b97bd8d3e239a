/*
 * Runs one image command on the image the caller passes and reports how it ended, touching no
 * other state. The fixed step sizes of the light, contrast and saturation commands are set here.
 * ResizeAllowed checks a resize's target size against kMaxResizePixels.
 */
#include "image_command.h"

#include <exception>

#include "command_rules.h"

namespace velloc {

bool ResizeAllowed(long newWidth, long newHeight) {
    // Non-positive sizes are refused. The product is taken in 64 bits, so 20000 x 20000 =
    // 400,000,000 is compared without overflow and refused, while 16384 x 16383 passes.
    if (newWidth <= 0 || newHeight <= 0) return false;
    return static_cast<uint64_t>(newWidth) * static_cast<uint64_t>(newHeight) < kMaxResizePixels;
}

ImageCommandResult ApplyImageCommand(int id, RasterImage& image, const ImageCommandParams& p) {
    bool ok = false;
    switch (id) {
        // Each case records only whether the RasterImage call succeeded; the reason for a failure
        // stays in the image's LastError.
        case kCmdFlipLeftRight:
            ok = image.FlipLeftRight(false, true);
            break;
        case kCmdFlipTopBottom:
            ok = image.FlipTopBottom(false, true);
            break;
        case kCmdRotateLeft:
            ok = image.Rotate90Left();
            break;
        case kCmdRotateRight:
            ok = image.Rotate90Right();
            break;
        case kCmdBrighter:
            ok = image.AdjustLight(10, 0);
            break;
        case kCmdDarker:
            ok = image.AdjustLight(-10, 0);
            break;
        case kCmdMoreContrast:
            ok = image.AdjustLight(0, 10);
            break;
        case kCmdLessContrast:
            ok = image.AdjustLight(0, -10);
            break;
        case kCmdSaturateMore:
            ok = image.Saturate(25, 1);
            break;
        case kCmdSaturateLess:
            ok = image.Saturate(-20, 2);
            break;
        case kCmdInvert:
            ok = image.Invert();
            break;
        case kCmdToGray:
            ok = image.ToGray();
            break;
        case kCmdThreshold:
            ok = image.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f);
            break;
        case kCmdRotateAngle:
            // Only the rotation by angle is guarded: its exception ends as kRotateThrew here
            // instead of leaving the worker's call.
            try {
                ok = image.RotateByAngle(p.angle, true, p.keepSize);
            } catch (const std::exception&) {
                return ImageCommandResult::kRotateThrew;
            }
            break;
        case kCmdResize:
            // FastShrink is used only when both sides get smaller. Any other change, for example
            // 800 x 600 to 400 x 700, goes through ResampleTo. Width() and Height() are cast to
            // long for a signed comparison.
            if (p.newWidth < static_cast<long>(image.Width()) &&
                p.newHeight < static_cast<long>(image.Height()))
                ok = image.FastShrink(p.newWidth, p.newHeight);
            else
                ok = image.ResampleTo(p.newWidth, p.newHeight);
            break;
        default:
            // Any other id, including commands that are not image commands, gives kUnknown and
            // leaves the image untouched.
            return ImageCommandResult::kUnknown;
    }
    return ok ? ImageCommandResult::kDone : ImageCommandResult::kFailed;
}

}  // namespace velloc
