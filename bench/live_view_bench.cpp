// The live view drawing the virtual document camera's 1920 x 1080 frames at 30 frames per second in a real
// window (run it under a display, e.g. xvfb-run): the processor time of the whole program (pipeline and
// drawing, every thread) as a share of one core, and the frames delivered and drawn per second, against the
// same pipeline running without any window, measured in the same run. Target: at most 30 % of one core.
//     xvfb-run -s "-screen 0 1600x1000x24" build/bench/live_view_bench [seconds]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "capture_graph.h"
#include "video_host.h"
#include "video_view.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class NoHost : public velloc::VideoHost {
  public:
    velloc::ConfigFile* Config() override { return nullptr; }
    std::u16string ConfigPath() override { return {}; }
    bool PresetAreaSet() const override { return false; }
    velloc::PresetArea Preset() const override { return {}; }
    void SetPageSize(int, int) override {}
    void PhotographSaved(const QString&) override {}
    void SetAutoCapture(bool) override {}
    void LeaveLiveView() override {}
};

struct Figures {
    double cpuShare = 0;              // of one core
    double delivered = 0, drawn = 0;  // per second
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    // 1920 x 1080 at 30 frames per second (frame period 333333), from the virtual camera.
    const std::string xdg = "/tmp/velloc-live-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(xdg + "/velloc");
    std::ofstream(xdg + "/velloc/profile.ini")
        << "[avcap]\nUseFrameRate=1\nFrameRate=333333\nMode=BGR 1920x1080\n";
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("VELLOC_CAMERA", "virtual", 1);
    QApplication app(argc, argv);
    const std::string programFolder = VELLOC_PROGRAM_DIR;

    auto measure = [&](auto&& frames, auto&& drawnFrames) {
        QTest::qWait(1500);  // settle
        const quint64 f0 = frames(), d0 = drawnFrames();
        const double c0 = CpuSeconds();
        QElapsedTimer t;
        t.start();
        QTest::qWait(static_cast<int>(seconds * 1000));
        const double wall = t.elapsed() / 1000.0;
        return Figures{(CpuSeconds() - c0) / wall, (frames() - f0) / wall, (drawnFrames() - d0) / wall};
    };

    Figures alone;
    {
        velloc::CCaptureGraph graph;
        velloc::CCaptureGraph::Options options;
        options.choice = velloc::CameraChoice::FromEnvironment();
        options.profile = velloc::CameraProfile::ReadIni(velloc::CameraProfile::DefaultPath());
        options.programFolder = programFolder;
        if (!graph.Initialise(options) || !graph.StartPreview()) {
            std::fprintf(stderr, "the virtual camera does not start (pages in %scamera/?)\n",
                         programFolder.c_str());
            return 1;
        }
        alone = measure([&] { return graph.FrameCount(); }, [] { return quint64(0); });
    }
    Figures view;
    {
        NoHost host;
        velloc::CVideoView v(host);
        v.SetProgramFolder(programFolder);
        v.resize(1280, 720);
        v.show();
        if (!v.StartPreview()) return 1;
        view = measure([&] { return v.Graph().FrameCount(); }, [&] { return v.FramesDrawn(); });
    }
    std::printf("pipeline alone (no window):   %5.1f %% of one core, %5.1f frames/s delivered\n",
                alone.cpuShare * 100, alone.delivered);
    std::printf(
        "live view 1280x720 window:     %5.1f %% of one core, %5.1f frames/s delivered, %5.1f frames/s "
        "drawn\n",
        view.cpuShare * 100, view.delivered, view.drawn);
    std::printf("ratio live view / pipeline alone: %.2f; live view share %.1f %% (target at most 30 %%)\n",
                alone.cpuShare > 0 ? view.cpuShare / alone.cpuShare : 0.0, view.cpuShare * 100);
    std::filesystem::remove_all(xdg);
    return 0;
}
