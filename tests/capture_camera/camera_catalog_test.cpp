/*
 * Tests the camera catalog and the camera profile reader. Device caps strings are parsed into
 * named modes, each with a list of frame rates. Device node paths are given a numeric order. A
 * profile INI file is read into a frame-rate setting and a mode name. GStreamer has to be
 * initialised before any caps string is parsed.
 */
#include <gtest/gtest.h>

#include "atomic_file.h"
#include "camera_catalog.h"
#include "camera_profile.h"
#include "capture_temp_dir.h"
#include "gst_support.h"

using namespace velloc;

TEST(CameraCatalog, ModesFromDeviceCaps) {
    // gst_caps_from_string below needs an initialised GStreamer, so a failure here stops the test.
    ASSERT_TRUE(gst::EnsureInit());
    struct Row {
        const char* caps;
        std::vector<std::string> names;
        std::vector<std::vector<RateFraction>> rates;
    };
    const Row rows[] = {
        {"image/jpeg, width=(int)1920, height=(int)1080, framerate=(fraction){ 30/1, 15/1 }; "
         "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, framerate=(fraction)30/1",
         {"MJPG 1920x1080", "YUY2 640x480"},
         {{{30, 1}, {15, 1}}, {{30, 1}}}},
        // A range gives its ends and the usual rates between them.
        {"video/x-raw, format=(string)NV12, width=(int)1280, height=(int)720, framerate=(fraction)[ 5/1, "
         "30/1 ]",
         {"NV12 1280x720"},
         {{{30, 1}, {25, 1}, {20, 1}, {15, 1}, {10, 1}, {5, 1}}}},
        // The same mode listed twice is merged; sizes given as ranges and other media are left out.
        {"image/jpeg, width=(int)800, height=(int)600, framerate=(fraction)30/1; "
         "image/jpeg, width=(int)800, height=(int)600, framerate=(fraction)10/1; "
         "video/x-raw, format=(string)YUY2, width=(int)[ 16, 4096 ], height=(int)[ 16, 4096 ]; "
         "video/x-bayer, format=(string)rggb, width=(int)640, height=(int)480",
         {"MJPG 800x600"},
         {{{30, 1}, {10, 1}}}},
    };
    for (const Row& r : rows) {
        // CapsPtr owns the parsed caps, so they are released after each row.
        gst::CapsPtr caps(gst_caps_from_string(r.caps));
        ASSERT_TRUE(caps) << r.caps;
        const std::vector<CameraMode> modes = ModesFromCaps(caps.get());
        // An assertion, not an expectation, so that modes[i], r.names[i] and r.rates[i] below stay
        // in range.
        ASSERT_EQ(modes.size(), r.names.size()) << r.caps;
        for (size_t i = 0; i < modes.size(); ++i) {
            EXPECT_EQ(modes[i].Name(), r.names[i]);
            EXPECT_EQ(modes[i].rates, r.rates[i]) << r.names[i];
        }
    }
}

TEST(CameraCatalog, DeviceNodesOrderTheCameras) {
    // The order is numeric, not textual. As strings "/dev/video10" would sort before
    // "/dev/video2", but here it sorts after it.
    EXPECT_LT(DeviceNodeOrder("/dev/video0"), DeviceNodeOrder("/dev/video2"));
    EXPECT_LT(DeviceNodeOrder("/dev/video2"), DeviceNodeOrder("/dev/video10"));
    // A path with no trailing number gets LONG_MAX, so such devices sort after every numbered
    // node.
    EXPECT_EQ(DeviceNodeOrder(""), LONG_MAX);
    EXPECT_EQ(DeviceNodeOrder("/dev/camera"), LONG_MAX);
}

using CameraProfileTest = velloc::test::CaptureTempDir;

TEST_F(CameraProfileTest, AvcapValuesFromTheProfileFile) {
    const std::string path = Path("profile.ini");
    // The file does not exist yet, so the defaults come back: frame rate in use, a period of
    // 666667 and no mode.
    CameraProfile none = CameraProfile::ReadIni(path);
    EXPECT_EQ(none.rate.useFrameRate, 1);
    EXPECT_EQ(none.rate.framePeriod, 666667);
    EXPECT_EQ(none.mode, "");

    // Only keys in the [avcap] section count. FrameRate under [RecentFiles] and Mode under [other]
    // are ignored, and the spaces around "=" are accepted.
    ASSERT_TRUE(
        WriteFileAtomically(path,
                            "[RecentFiles]\nFrameRate=1\n\n[avcap]\nUseFrameRate=0\nFrameRate = 333333\n"
                            "Mode=MJPG 1920x1080\n[other]\nMode=x\n"));
    const CameraProfile p = CameraProfile::ReadIni(path);
    EXPECT_EQ(p.rate.useFrameRate, 0);
    EXPECT_EQ(p.rate.framePeriod, 333333);
    EXPECT_EQ(p.mode, "MJPG 1920x1080");

    // An empty UseFrameRate reads as 0, not as the default of 1.
    ASSERT_TRUE(WriteFileAtomically(path, "[avcap]\nFrameRate=12abc\nUseFrameRate=\n"));
    const CameraProfile q = CameraProfile::ReadIni(path);
    EXPECT_EQ(q.rate.framePeriod, 12) << "leading digits, like the profile's integers";
    EXPECT_EQ(q.rate.useFrameRate, 0);
}
