/*
 * Tests the capture road, which takes one video frame through grabbing, processing and saving,
 * plus the conversion of a preset crop window into image coordinates. Each row builds a synthetic
 * RGB frame and a job, then checks the status, whether the output file exists and the size of the
 * processed photograph. All files go to the fixture's temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "capture_road.h"
#include "capture_temp_dir.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// A grey frame, or a bright page on a dark desk when page is set.
VideoFrame Frame(int w, int h, bool page) {
    // Three bytes per pixel with no row padding, so the stride is exactly w * 3.
    VideoFrame f;
    f.width = w;
    f.height = h;
    f.stride = w * 3;
    f.bytes.assign(static_cast<size_t>(f.stride) * h, 128);
    // The bright area runs over pixel columns w/4+1 to 3w/4-1 and rows h/8+1 to 7h/8-1; for 400 x
    // 300 that is 199 columns by 224 rows, which the "page" row expects within 3 pixels.
    if (page)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 3; ++x)
                f.bytes[static_cast<size_t>(y) * f.stride + x] =
                    (x / 3 > w / 4 && x / 3 < 3 * w / 4 && y > h / 8 && y < 7 * h / 8) ? 230 : 50;
    return f;
}

using CaptureRoadTest = velloc::test::CaptureTempDir;

}  // namespace

TEST_F(CaptureRoadTest, OneRoadFromFrameToSavedPhotograph) {
    struct Row {
        const char* name;
        VideoFrame frame;
        std::string framePath, format;
        int direction;
        bool save;
        RoadResult::Status status;
        int width, height;  // of the processed photograph (0: none)
    };
    // Directions 1 and 2 swap width and height, 3 and 7 leave 160 x 120 as it is.
    const Row rows[] = {
        {"page", Frame(400, 300, true), Path("frame.bmp"), "jpg", 0, true, RoadResult::kSaved, 199, 223},
        {"turned right", Frame(160, 120, false), Path("frame.bmp"), "png", 1, true, RoadResult::kSaved, 120,
         160},
        {"turned left", Frame(160, 120, false), Path("frame.bmp"), "bmp", 2, true, RoadResult::kSaved, 120,
         160},
        {"left alone", Frame(160, 120, false), Path("frame.bmp"), "tif", 7, true, RoadResult::kSaved, 160,
         120},
        {"not saved", Frame(160, 120, false), Path("frame.bmp"), "jpg", 3, false, RoadResult::kProcessed, 160,
         120},
        {"no frame file", Frame(160, 120, false), Path("gone/frame.bmp"), "jpg", 3, true,
         RoadResult::kGrabFailed, 0, 0},
        {"unknown format", Frame(160, 120, false), Path("frame.bmp"), "xyz", 3, true,
         RoadResult::kUnknownFormat, 0, 0},
    };
    for (const Row& r : rows) {
        RoadJob job;
        job.path = Path(std::string(r.name) + ".out");
        job.framePath = r.framePath;
        job.pictureFormat = r.format;
        job.imageDirection = r.direction;
        job.save = r.save;
        const RoadResult result = RunCaptureRoad(r.frame.View(), job);
        EXPECT_EQ(result.status, r.status) << r.name;
        // An output file appears only when the road ends in kSaved.
        EXPECT_EQ(fs::exists(job.path), r.status == RoadResult::kSaved) << r.name;
        // Rows without a photograph have width 0 and skip the size checks.
        if (r.width) {
            EXPECT_NEAR(result.photo.Width(), r.width, 3) << r.name;
            EXPECT_NEAR(result.photo.Height(), r.height, 3) << r.name;
        }
    }
}

TEST(PresetCrop, WindowRectangleThroughScrollAndZoom) {
    CropRect crop;
    // A rectangle of all zeros means no crop, whatever the scroll and zoom.
    EXPECT_FALSE(PresetCrop({0, 0, 0, 0, 50, 50, 2.0f}, crop)) << "all four zero: no crop";
    ASSERT_TRUE(PresetCrop({10, 20, 110, 220, 30, 40, 2.0f}, crop));
    // Each side is its window coordinate plus the scroll, divided by the zoom: (10 + 30) / 2 = 20,
    // (20 + 40) / 2 = 30, (110 + 30) / 2 = 70, (220 + 40) / 2 = 130.
    EXPECT_EQ(crop, (CropRect{20, 30, 70, 130}));
    ASSERT_TRUE(PresetCrop({10, 20, 110, 221, 0, 0, 0.75f}, crop));
    // With zoom 0.75 the results are 13.33, 26.67, 146.67 and 294.67, each truncated toward zero.
    EXPECT_EQ(crop, (CropRect{13, 26, 146, 294})) << "each truncated";
}
