/*
 * Tests VirtualScene, which composes simulated camera frames from image files that take turns as
 * pages over time. The composed frames carry sensor noise, shake and exposure drift, and
 * camera-like controls change them. SetUp writes two BMP pages into the test folder. Prepare is
 * called with a frame size before any frame is asked for. Frame has Compose fill a packed 24-bit
 * buffer, and Mean averages every byte of it.
 */
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstring>

#include "capture_temp_dir.h"
#include "raster_image.h"
#include "virtual_scene.h"

using namespace velloc;

namespace {

// A small desk photograph: a dark desk with a bright page in the middle, and a second, plain grey one.
class VirtualSceneTest : public velloc::test::CaptureTempDir {
  protected:
    void SetUp() override {
        CaptureTempDir::SetUp();
        // The page spans x 101..299 and y 51..249, on a dark desk colour.
        RasterImage desk(400, 300, 24, kFormatBmp);
        for (uint32_t y = 0; y < 300; ++y)
            for (uint32_t x = 0; x < 400; ++x)
                desk.SetPixelColor(
                    x, y, (x > 100 && x < 300 && y > 50 && y < 250) ? Rgb{230, 230, 225} : Rgb{60, 50, 40});
        ASSERT_TRUE(desk.Save(Path("a.bmp"), kFormatBmp));
        // A uniform grey page, so any deviation from 128 in a frame comes from the scene's noise
        // and gain.
        RasterImage grey(200, 150, 24, kFormatBmp);
        for (uint32_t y = 0; y < 150; ++y)
            for (uint32_t x = 0; x < 200; ++x)
                grey.SetPixelColor(x, y, {128, 128, 128});
        ASSERT_TRUE(grey.Save(Path("b.bmp"), kFormatBmp));
    }
    std::vector<uint8_t> Frame(VirtualScene& s, double t) {
        // The size_t cast keeps width × 3 × height from overflowing int; the stride passed equals
        // the row length, so rows are packed.
        std::vector<uint8_t> f(static_cast<size_t>(s.Width()) * 3 * s.Height());
        s.Compose(t, f.data(), s.Width() * 3);
        return f;
    }
    static double Mean(const std::vector<uint8_t>& f) {
        double sum = 0;
        for (uint8_t v : f)
            sum += v;
        return sum / f.size();
    }
};

}  // namespace

TEST_F(VirtualSceneTest, PagesTakeTurnsWithNoiseShakeAndDrift) {
    // The unreadable file sits between the two good ones, so PageAt must index only the pages that
    // loaded.
    VirtualScene scene({Path("a.bmp"), Path("missing.jpg"), Path("b.bmp")}, -1);
    ASSERT_TRUE(scene.Prepare(160, 120));
    EXPECT_EQ(scene.PageCount(), 2u) << "an unreadable page is left out";
    EXPECT_EQ(scene.PageAt(0), 0);
    EXPECT_EQ(scene.PageAt(VirtualScene::kPageSeconds + 0.1), 1);
    // After two page periods the turn wraps back to the first page.
    EXPECT_EQ(scene.PageAt(2 * VirtualScene::kPageSeconds + 0.1), 0);

    // Both frames use the same time, so only the per-frame noise can make them differ.
    const auto a = Frame(scene, 1.0), b = Frame(scene, 1.0);
    EXPECT_NE(a, b) << "sensor noise differs from frame to frame";
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += std::abs(a[i] - b[i]) > 10;
    // Fewer than 2% of the bytes may differ by more than 10 levels.
    EXPECT_LT(differing, static_cast<int>(a.size() / 50)) << "but only slightly (edges move with the shake)";
    // The grey page: noise of a few levels around 128.
    const auto grey = Frame(scene, VirtualScene::kPageSeconds + 1);
    EXPECT_NEAR(Mean(grey), 128.0, 1.0);
    for (uint8_t v : grey)
        ASSERT_LE(std::abs(v - 128), 5);

    // Automatic exposure wanders now and then; most of the time it is steady.
    EXPECT_EQ(scene.GainAt(1.0), 1.0);
    // At 11 s the gain is raised and at 26 s it is lowered, while at 1 s it is exactly 1.
    EXPECT_GT(scene.GainAt(11.0), 1.05);
    EXPECT_LT(scene.GainAt(26.0), 0.95);
    EXPECT_GT(Mean(Frame(scene, 11.0)), Mean(Frame(scene, 1.0)) + 3) << "a brighter picture while it drifts";
}

TEST_F(VirtualSceneTest, ControlsLikeACamerasAndWhatTheyDo) {
    VirtualScene scene({Path("b.bmp")}, 0);
    ASSERT_TRUE(scene.Prepare(64, 48));
    const std::vector<CameraControl> controls = scene.List();
    // Four controls: index 0 is brightness, and index 3 is exposure time, inactive at first.
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].id, static_cast<uint32_t>(V4L2_CID_BRIGHTNESS));
    EXPECT_TRUE(controls[3].inactive) << "exposure time is automatic at first";

    struct Row {
        uint32_t id;
        int value;
        bool accepted;
    };
    // Order matters: absolute exposure is refused while automatic exposure is on, and 150 is
    // accepted only after the switch to manual.
    const Row rows[] = {
        {V4L2_CID_BRIGHTNESS, 40, true},         {V4L2_CID_BRIGHTNESS, 65, false},
        {V4L2_CID_CONTRAST, -1, false},          {V4L2_CID_EXPOSURE_ABSOLUTE, 150, false},  // automatic
        {V4L2_CID_EXPOSURE_AUTO, 2, false},      {V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL, true},
        {V4L2_CID_EXPOSURE_ABSOLUTE, 150, true}, {V4L2_CID_FOCUS_ABSOLUTE, 1, false},
    };
    // Set returns false for a refused value, and the test expects that for each such row.
    for (const Row& r : rows)
        EXPECT_EQ(scene.Set(r.id, r.value), r.accepted) << r.id << " " << r.value;
    int v = 0;
    ASSERT_TRUE(scene.Get(V4L2_CID_EXPOSURE_ABSOLUTE, v));
    EXPECT_EQ(v, 150);
    // 128 x 1.5 + 40, manual exposure: no drift at any time.
    EXPECT_NEAR(Mean(Frame(scene, 11.0)), 232.0, 1.5);
    // With manual exposure the gain stays fixed at 11 s, the time when automatic exposure had
    // drifted above.
    EXPECT_EQ(scene.GainAt(11.0), 1.5);
}
