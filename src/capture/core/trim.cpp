// Trimming a photograph to its page: the page's box on a grey copy, then a crop.
#include "trim.h"

#include "gray_copy.h"

namespace velloc {

bool FindPhotoTrimBox(const RasterImage& photo, TrimBox& box) {
    GrayCopy gray;
    if (!MakeGrayCopy(photo, gray)) return false;
    box = FindTrimBox(gray.view, PhotoThreshold(gray.histogram));
    return true;
}

TrimOutcome Trim(RasterImage& photo) {
    TrimOutcome outcome;
    if (!FindPhotoTrimBox(photo, outcome.box)) {
        outcome.ok = false;
        return outcome;
    }
    outcome.rect = CropRectFor(outcome.box, photo.Height());
    outcome.cropped = !(outcome.rect ==
                        CropRect{0, 0, static_cast<long>(photo.Width()), static_cast<long>(photo.Height())});
    if (outcome.cropped &&
        !photo.CropTo(outcome.rect.left, outcome.rect.top, outcome.rect.right, outcome.rect.bottom)) {
        outcome.ok = false;
        outcome.cropped = false;
    }
    return outcome;
}

}  // namespace velloc
