// The capture road of one photograph on a 3264 x 2448 frame of the virtual document camera, from the grab
// (frame file written) to the saved JPEG (load, straighten, trim, encode at quality 90), against a plain
// JPEG encode of the same frame with the same codec, in the same run. Ends with the ratio road / encode
// (target: at most 2.0). The frame file goes where the program puts it: the runtime folder
// ($XDG_RUNTIME_DIR/velloc) or else /tmp.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "capture_road.h"
#include "capture_settings.h"
#include "code_page.h"
#include "file_utils.h"
#include "raster_image.h"
#include "straighten.h"
#include "trim.h"
#include "virtual_scene.h"

namespace {

velloc::VideoFrame g_frame;
std::string g_folder;

bool Setup() {
    velloc::VirtualScene scene(velloc::VirtualScene::BundledPages(VELLOC_PROGRAM_DIR), 0);
    if (!scene.Prepare(3264, 2448)) return false;
    g_frame.width = 3264;
    g_frame.height = 2448;
    g_frame.stride = 3264 * 3;
    g_frame.bytes.resize(static_cast<size_t>(g_frame.stride) * g_frame.height);
    scene.Compose(1.0, g_frame.bytes.data(), g_frame.stride);
    g_folder = velloc::ToUtf8(velloc::RuntimeFolder());
    if (g_folder.empty()) g_folder = "/tmp/velloc-bench-" + std::to_string(getpid());
    velloc::EnsureFolder(velloc::FromUtf8(g_folder));
    return true;
}

// The processor time of all threads per run of f, over 8 runs, in milliseconds.
template <typename F>
double ProcessCpuMs(F&& f) {
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    f();
    const double start = cpu();
    for (int i = 0; i < 8; ++i)
        f();
    return (cpu() - start) / 8;
}

void BM_CaptureRoad(benchmark::State& state) {
    velloc::RoadJob job;
    job.framePath = g_folder + "/scanTemp.bmp";
    job.path = g_folder + "/road.jpg";
    job.pictureFormat = "jpg";
    job.imageDirection = 0;
    for (auto _ : state) {
        const velloc::RoadResult r = velloc::RunCaptureRoad(g_frame.View(), job);
        if (r.status != velloc::RoadResult::kSaved) state.SkipWithError("the road failed");
    }
}

void BM_PlainJpegEncode(benchmark::State& state) {
    velloc::RasterImage image(3264, 2448, 24, velloc::kFormatJpeg);
    for (int y = 0; y < 2448; ++y)
        std::copy_n(g_frame.Row(y), 3264 * 3, image.Row(static_cast<uint32_t>(2447 - y)));
    const std::string path = g_folder + "/plain.jpg";
    for (auto _ : state)
        if (!image.Save(path, velloc::kFormatJpeg)) state.SkipWithError("the encode failed");
}

BENCHMARK(BM_CaptureRoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PlainJpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "no desk photograph in %scamera/\n", VELLOC_PROGRAM_DIR);
        return 1;
    }
    velloc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double road = reporter.times["BM_CaptureRoad/min_time:3.000/real_time"];
    const double plain = reporter.times["BM_PlainJpegEncode/min_time:3.000/real_time"];
    if (road > 0 && plain > 0)
        std::printf("\ncapture road %.1f ms, plain JPEG encode %.1f ms: ratio %.2f (target at most 2.0)\n",
                    road, plain, road / plain);
    // The processor time of the thread that runs the road: its waits for its helper threads (the frame file,
    // the other bands of the turn and of the grey copy) do not count. With a core free for each helper that
    // is the time from grab to saved file, and the load of other programs does not stretch it.
    const double roadOwn = reporter.cpuTimes["BM_CaptureRoad/min_time:3.000/real_time"];
    const double plainOwn = reporter.cpuTimes["BM_PlainJpegEncode/min_time:3.000/real_time"];
    if (roadOwn > 0 && plainOwn > 0)
        std::printf(
            "processor time, the road's own thread: capture road %.1f ms, plain JPEG encode %.1f ms: "
            "ratio %.2f\n",
            roadOwn, plainOwn, roadOwn / plainOwn);
    // The processor time of every thread (the road turns and writes on more than one), which a busy machine
    // does not stretch the way it stretches the real time.
    const double roadCpu = ProcessCpuMs([] {
        velloc::RoadJob job;
        job.framePath = g_folder + "/scanTemp.bmp";
        job.path = g_folder + "/road.jpg";
        job.pictureFormat = "jpg";
        velloc::RunCaptureRoad(g_frame.View(), job);
    });
    velloc::RasterImage image(3264, 2448, 24, velloc::kFormatJpeg);
    for (int y = 0; y < 2448; ++y)
        std::copy_n(g_frame.Row(y), 3264 * 3, image.Row(static_cast<uint32_t>(2447 - y)));
    const double plainCpu = ProcessCpuMs([&] { image.Save(g_folder + "/plain.jpg", velloc::kFormatJpeg); });
    std::printf("processor time, all threads: capture road %.1f ms, plain JPEG encode %.1f ms: ratio %.2f\n",
                roadCpu, plainCpu, roadCpu / plainCpu);
    // Where the road's processor time goes, step by step on one thread after another (the road itself
    // writes the frame file beside the rest).
    velloc::RasterImage photo, straightened, trimmed;
    const double frameFile =
        ProcessCpuMs([] { velloc::WriteFrameFile(g_folder + "/scanTemp.bmp", g_frame.View(), false); });
    const double fromFrame = ProcessCpuMs([&] { velloc::FrameToImage(g_frame.View(), photo); });
    const double straighten = ProcessCpuMs([&] {
        straightened = photo;
        velloc::Straighten(straightened);
    });
    const double copy = ProcessCpuMs([&] { straightened = photo; });
    const double turn = velloc::Straighten(straightened).turn;
    const double trim = ProcessCpuMs([&] {
        trimmed = straightened;
        velloc::Trim(trimmed);
    });
    const double copyTurned = ProcessCpuMs([&] { trimmed = straightened; });
    velloc::Trim(trimmed);
    const double save = ProcessCpuMs([&] { trimmed.Save(g_folder + "/road.jpg", velloc::kFormatJpeg); });
    std::printf(
        "steps (processor time): frame file %.1f ms, photograph from the frame %.1f ms, straighten (by "
        "%.2f degrees to %ux%u) %.1f ms, trim %.1f ms, JPEG save of the trimmed page (%ux%u) %.1f ms\n",
        frameFile, fromFrame, turn, straightened.Width(), straightened.Height(), straighten - copy,
        trim - copyTurned, trimmed.Width(), trimmed.Height(), save);
    std::remove((g_folder + "/scanTemp.bmp").c_str());
    std::remove((g_folder + "/road.jpg").c_str());
    std::remove((g_folder + "/plain.jpg").c_str());
    return 0;
}
