// Trimming a photograph to its page: the page's box on a grey copy, then a crop.
#include "trim.h"

#include "photo_threshold.h"

namespace velloc {

bool FindPhotoTrimBox(const RasterImage& photo, TrimBox& box) {
    if (!photo.IsValid()) return false;
    const RasterImage* gray = &photo;
    RasterImage copy;
    if (!(photo.Bpp() == 8 && photo.IsGrayScale())) {  // a grey photograph is its own grey copy
        copy.Copy(photo, true, false, false);
        if (!copy.IsValid() || !copy.ToGray()) return false;
        gray = &copy;
    }
    const GrayView view{gray->Bits(), gray->Width(), gray->Height(), gray->Stride()};
    GrayHistogram histogram{};
    AddToHistogram(histogram, view.rows, view.width, view.height, view.stride);
    box = FindTrimBox(view, PhotoThreshold(histogram));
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
