/*
 * Drives CCaptureGraph through a virtual camera fed from a desk photograph in the program folder.
 * The calls come in the order Initialise, StartPreview and WaitForFrame, and only then can frames
 * be held, grabbed to a BMP file, stopped, restarted or torn down. Frames are shared pointers, so
 * a held frame outlives newer ones. A simulated unplug must report one error and leave the graph
 * able to start again. Recording options make the graph choose a mode within a pixel limit and
 * write a VP8 track into WebM or Matroska.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <filesystem>

#include "atomic_file.h"
#include "capture_graph.h"
#include "capture_temp_dir.h"
#include "raster_image.h"

using namespace velloc;

namespace {

// A program folder whose camera/ folder holds one small desk photograph.
class CaptureGraphTest : public velloc::test::CaptureTempDir {
  protected:
    // Each test gets a temporary folder with camera/page.jpg, which the virtual camera streams
    // from.
    void SetUp() override {
        CaptureTempDir::SetUp();
        std::filesystem::create_directories(dir_ / "camera");
        // A bright page (x 81..239, y 41..199) on a dark desk, so the grabbed frame has a bright
        // centre and dark corners.
        RasterImage desk(320, 240, 24, kFormatJpeg);
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x)
                desk.SetPixelColor(
                    x, y, (x > 80 && x < 240 && y > 40 && y < 200) ? Rgb{235, 235, 230} : Rgb{70, 55, 40});
        ASSERT_TRUE(desk.Save(Path("camera/page.jpg"), kFormatJpeg));
    }
    // Picks the virtual camera at index 0 and points the program folder at the temporary folder.
    // Another folder makes Initialise fail, as the no-pages case shows.
    CCaptureGraph::Options Options(const std::string& mode = "BGR 640x480") const {
        CCaptureGraph::Options o;
        o.choice = {CameraChoice::kVirtual, 0};
        o.profile.mode = mode;
        o.programFolder = dir_.string() + "/";
        return o;
    }
};

}  // namespace

TEST_F(CaptureGraphTest, VirtualCameraStreamsThroughThePipelineAndGrabsTheFrameFile) {
    CCaptureGraph graph;
    ASSERT_TRUE(graph.Initialise(Options()));
    EXPECT_TRUE(graph.IsVirtual());
    EXPECT_EQ(graph.Mode().Name(), "BGR 640x480");
    EXPECT_EQ(graph.Rate(), (RateFraction{15, 1})) << "14.99 asked: the nearest rate offered";
    // Before StartPreview no frame exists, so the grab fails and writes no file.
    EXPECT_FALSE(graph.GrabFrameToFile(Path("none.bmp"))) << "no frame yet";
    EXPECT_FALSE(std::filesystem::exists(Path("none.bmp")));
    EXPECT_FALSE(graph.StopPreview()) << "not running";

    ASSERT_TRUE(graph.StartPreview());
    // Starting a graph that is already running reports success.
    EXPECT_TRUE(graph.StartPreview()) << "already running";
    ASSERT_TRUE(graph.WaitForFrame(10000));
    EXPECT_EQ(graph.VideoWidth(), 640);
    EXPECT_EQ(graph.VideoHeight(), 480);
    // The held frame stays whole and valid while newer ones arrive.
    const auto held = graph.LatestFrame();
    // Copies the held frame's bytes. Passing FrameCount() below waits for a frame newer than the
    // current one.
    const std::vector<uint8_t> copy(held->View().data, held->View().data + held->View().size);
    ASSERT_TRUE(graph.WaitForFrame(5000, graph.FrameCount()));
    EXPECT_NE(graph.LatestFrame(), held);
    // The held frame is a new pointer's predecessor, and its bytes are unchanged, so newer frames
    // never overwrite it.
    EXPECT_EQ(0, std::memcmp(copy.data(), held->View().data, copy.size()));

    ASSERT_TRUE(graph.GrabFrameToFile(Path("frame.bmp")));
    // 640 x 480 x 3 bytes = 921600, plus the 54-byte BMP header. Rows of 1920 bytes are already
    // multiples of 4, so there is no padding.
    EXPECT_EQ(std::filesystem::file_size(Path("frame.bmp")), 921654u);
    RasterImage loaded;
    ASSERT_TRUE(loaded.Load(Path("frame.bmp"), kFormatBmp));
    // The 640x480 frame is the 320x240 photograph scaled by 2, so (320, 240) lands on the page and
    // (5, 5) on the desk. The margins allow for JPEG loss.
    const Rgb centre = loaded.PixelColor(320, 240);
    EXPECT_GT(centre.r, 200) << "the page lies in the middle of the desk";
    const Rgb corner = loaded.PixelColor(5, 5);
    EXPECT_LT(corner.r, 110);

    // A 640-wide video shown at width 320 gives a zoom of 2.0.
    EXPECT_EQ(graph.ActualSizeZoom(320), 2.0f);
    EXPECT_EQ(CCaptureGraph::LastWidth(), 640);

    // Stop and run again.
    ASSERT_TRUE(graph.StopPreview());
    // Counting frames before the restart proves that the restarted stream delivers new ones.
    const uint64_t before = graph.FrameCount();
    ASSERT_TRUE(graph.StartPreview());
    EXPECT_TRUE(graph.WaitForFrame(10000, before));
    // TearDown stops the stream and drops the latest frame.
    graph.TearDown();
    EXPECT_FALSE(graph.Running());
    EXPECT_EQ(graph.LatestFrame(), nullptr);
}

TEST_F(CaptureGraphTest, FrameRateOfTheProfileIsAsked) {
    struct Row {
        int useFrameRate, period;
        RateFraction rate;
    };
    // The period is taken in tenths of a microsecond: 333333 gives 30 frames a second, and 666667
    // gives just under 15, which is matched to 15/1. With useFrameRate 0 the period is ignored.
    const Row rows[] = {
        {1, 333333, {30, 1}}, {1, 666667, {15, 1}}, {0, 666667, {30, 1}}};  // 0: the mode's own
    for (const Row& r : rows) {
        CCaptureGraph::Options o = Options();
        o.profile.rate = {r.useFrameRate, r.period};
        CCaptureGraph graph;
        ASSERT_TRUE(graph.Initialise(o));
        EXPECT_EQ(graph.Rate(), r.rate) << r.useFrameRate << " " << r.period;
    }
}

TEST_F(CaptureGraphTest, UnpluggedCameraEndsTheStreamAndCanStartAgain) {
    CCaptureGraph graph;
    std::atomic<int> reported{0};
    // The error must be reported exactly once after the failure.
    graph.SetErrorHandler([&](const std::string&) { ++reported; });
    ASSERT_TRUE(graph.Initialise(Options()));
    ASSERT_TRUE(graph.StartPreview());
    ASSERT_TRUE(graph.WaitForFrame(10000));
    graph.SimulateUnplug();
    // The failure arrives asynchronously, so the test polls for up to 100 x 50 ms.
    for (int i = 0; i < 100 && !graph.Failed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(graph.Failed());
    EXPECT_EQ(reported.load(), 1);
    EXPECT_FALSE(graph.LastError().empty());
    graph.TearDown();  // no hang

    // Plugged back in: Live view again.
    ASSERT_TRUE(graph.Initialise(Options()));
    ASSERT_TRUE(graph.StartPreview());
    EXPECT_TRUE(graph.WaitForFrame(10000));
    EXPECT_FALSE(graph.Failed());
}

TEST_F(CaptureGraphTest, NoCameraOrNoPagesBuildsNothing) {
    CCaptureGraph graph;
    CCaptureGraph::Options byIndex = Options();
    // Initialise fails, nothing is built, and StartPreview then fails too.
    byIndex.choice = {CameraChoice::kIndex, 9};  // no tenth camera on a test machine
    EXPECT_FALSE(graph.Initialise(byIndex));
    EXPECT_FALSE(graph.PreviewBuilt());
    EXPECT_FALSE(graph.StartPreview());

    CCaptureGraph::Options noPages = Options();
    noPages.programFolder = Path("nowhere") + "/";
    EXPECT_FALSE(graph.Initialise(noPages));
}

TEST_F(CaptureGraphTest, RecordingWritesACompleteVp8File) {
    struct Row {
        CCaptureGraph::Options::Container container;
        const char* name;
        const char* docType;
    };
    const Row rows[] = {{CCaptureGraph::Options::kWebm, "clip.webm", "webm"},
                        {CCaptureGraph::Options::kMatroska, "clip.mkv", "matroska"}};
    for (const Row& r : rows) {
        CCaptureGraph::Options o = Options("BGR 3264x2448");
        // 3264x2448 is asked, but the limit of 307200 pixels brings the mode down to 640x480.
        o.maxModePixels = 640 * 480;  // the recorder keeps to modes it can encode as they come
        o.recordPath = Path(r.name);
        o.container = r.container;
        CCaptureGraph graph;
        ASSERT_TRUE(graph.Initialise(o));
        EXPECT_EQ(graph.Mode().Name(), "BGR 640x480");
        EXPECT_TRUE(graph.Recording());
        ASSERT_TRUE(graph.StartPreview());
        ASSERT_TRUE(graph.WaitForFrame(10000)) << "the preview runs while recording";
        // 800 ms of frames, so the file passes the 1000-byte check.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // FinishRecording stops the stream and must finish the file before it is read back.
        ASSERT_TRUE(graph.FinishRecording()) << r.name;
        EXPECT_FALSE(graph.Running());
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(Path(r.name), bytes));
        ASSERT_GT(bytes.size(), 1000u) << r.name;
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x1A\x45\xDF\xA3")) << "an EBML file";
        // The document type names the container, so each row checks its own one.
        EXPECT_NE(bytes.find(r.docType), std::string::npos);
        EXPECT_NE(bytes.find("V_VP8"), std::string::npos) << "a VP8 track";
        EXPECT_NE(bytes.find("\x1C\x53\xBB\x6B"), std::string::npos) << "the cue index written at the end";
    }
}
