#include "capture_road.h"

#include <future>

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

namespace {

// Everything of the road but writing the frame file and saving: the photograph made, turned or
// straightened, trimmed and cropped. Leaves kProcessed, or the reason to stop.
RoadResult Process(const FrameView& frame, const RoadJob& job) {
    RoadResult r;
    if (!FrameToImage(frame, r.photo)) {
        r.status = RoadResult::kLoadFailed;
        r.error = r.photo.LastError();
        return r;
    }
    if (!IsSupportedFormat(FormatByThreeLetterRule("x." + job.pictureFormat))) {
        r.status = RoadResult::kUnknownFormat;
        return r;
    }
    switch (job.imageDirection) {
        case 0:
            Straighten(r.photo, job.straightenStep);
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
    r.status = RoadResult::kProcessed;
    return r;
}

}  // namespace

RoadResult RunCaptureRoad(const FrameView& frame, const RoadJob& job) {
    // The frame file is written beside the image work: the photograph is what the file holds, taken from
    // the frame in memory rather than read back. A file that cannot be written stops the photograph before
    // anything is saved, as if it had been written first.
    std::future<bool> written =
        std::async(std::launch::async, [&] { return WriteFrameFile(job.framePath, frame, false); });
    RoadResult r = Process(frame, job);
    if (!written.get()) {
        r.status = RoadResult::kGrabFailed;
        r.error.clear();
        return r;
    }
    if (r.status != RoadResult::kProcessed || !job.save) return r;
    const uint32_t format = FormatByThreeLetterRule("x." + job.pictureFormat);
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
