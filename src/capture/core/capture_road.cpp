#include "capture_road.h"

#include "image_format.h"
#include "straighten.h"
#include "trim.h"

namespace velloc {

bool PresetCrop(const PresetArea& a, CropRect& crop) {
    if ((a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0) || !(a.zoom > 0)) return false;
    auto at = [&](long scroll, long v) { return static_cast<long>((scroll + v) / a.zoom); };
    crop = {at(a.scrollX, a.left), at(a.scrollY, a.top), at(a.scrollX, a.right), at(a.scrollY, a.bottom)};
    return true;
}

RoadResult RunCaptureRoad(const FrameView& frame, const RoadJob& job) {
    RoadResult r;
    if (!WriteFrameFile(job.framePath, frame, false)) {
        r.status = RoadResult::kGrabFailed;
        return r;
    }
    // The photograph is what the frame file holds; it is taken from the frame in memory rather than read
    // back from the file just written.
    if (!FrameToImage(frame, r.photo)) {
        r.status = RoadResult::kLoadFailed;
        r.error = r.photo.LastError();
        return r;
    }
    const uint32_t format = FormatByThreeLetterRule("x." + job.pictureFormat);
    if (!IsSupportedFormat(format)) {
        r.status = RoadResult::kUnknownFormat;
        return r;
    }
    switch (job.imageDirection) {
        case 0:
            Straighten(r.photo);
            break;
        case 1:
            r.photo.Rotate90Right();
            break;
        case 2:
            r.photo.Rotate90Left();
            break;
        default:
            break;
    }
    Trim(r.photo);
    CropRect crop;
    if (job.presetCrop && PresetCrop(job.preset, crop))
        r.photo.CropTo(crop.left, crop.top, crop.right, crop.bottom);
    if (!job.save) {
        r.status = RoadResult::kProcessed;
        return r;
    }
    r.photo.SetFormat(format);
    if (!r.photo.Save(job.path, format)) {
        r.status = RoadResult::kSaveFailed;
        r.error = r.photo.LastError();
        return r;
    }
    r.status = RoadResult::kSaved;
    return r;
}

}  // namespace velloc
