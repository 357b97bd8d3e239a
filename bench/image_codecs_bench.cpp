// The JPEG codec of RasterImage against OpenCV's, both on one thread and from memory buffers: decoding and
// encoding (quality 90) a 4000 x 3000 24-bit photograph-like picture, and 100 thumbnails of 4000 x 3000
// JPEG files (LoadThumbnail into 256 x 256 against IMREAD_REDUCED_COLOR_8). Ends with the ratios
// ours / OpenCV.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "image_info.h"
#include "raster_image.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
// The 100 thumbnails cycle through the 4 files, reading file i % 4.
constexpr int kThumbs = 100, kThumbFiles = 4;

// All four globals are filled once by Setup, before any benchmark runs, and only read afterwards.
cv::Mat g_photo;                   // BGR, top row first
velloc::RasterImage g_image;       // the same pixels
std::vector<uchar> g_jpeg;         // the photo encoded once at quality 90, decoded by both
std::vector<std::string> g_files;  // JPEG files for the thumbnails

// Smooth lighting, a few sharp-edged shapes and lines, and sensor noise: compresses like a desk photo.
cv::Mat MakePhoto(int seed) {
    // The base is a smooth gradient. Its largest channel value is 90 + 60 + 20 = 170, so the casts
    // never wrap.
    cv::Mat img(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = img.ptr<cv::Vec3b>(y);
        for (int x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth, fy = double(y) / kHeight;
            row[x] = cv::Vec3b(static_cast<uchar>(90 + 60 * fx + 20 * fy), static_cast<uchar>(110 + 50 * fy),
                               static_cast<uchar>(130 + 70 * (1 - fx) * fy));
        }
    }
    // A fixed seed makes each picture the same on every run: seed 1 for g_photo, seeds 10–13 for
    // the thumbnail files.
    cv::RNG rng(seed);
    cv::rectangle(img, cv::Rect(600, 400, 2800, 2200), cv::Scalar(235, 238, 240), cv::FILLED);
    for (int i = 0; i < 120; ++i) {
        // 120 text-like lines, 16 pixels apart, run from y = 600 to y = 2504.
        const int y = 600 + i * 16;
        cv::line(img, cv::Point(800 + rng.uniform(0, 60), y), cv::Point(3200 - rng.uniform(0, 600), y),
                 cv::Scalar(40, 40, 45), 3);
    }
    for (int i = 0; i < 12; ++i)
        cv::circle(img, cv::Point(rng.uniform(0, kWidth), rng.uniform(0, kHeight)), rng.uniform(40, 200),
                   cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), cv::FILLED);
    cv::GaussianBlur(img, img, cv::Size(3, 3), 0.8);
    // The noise is kept in signed 16-bit, so negative offsets survive the addition. The conversion
    // back to 8-bit clamps to 0–255.
    cv::Mat noise(img.size(), CV_16SC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 6);
    cv::Mat out;
    img.convertTo(out, CV_16SC3);
    out += noise;
    out.convertTo(img, CV_8UC3);
    return img;
}

void Setup() {
    g_photo = MakePhoto(1);
    // RasterImage stores rows in the reverse order of OpenCV, so OpenCV row y goes into row
    // kHeight − 1 − y.
    g_image.Create(kWidth, kHeight, 24, velloc::kFormatJpeg);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(g_image.Row(kHeight - 1 - y), g_photo.ptr(y), size_t{kWidth} * 3);
    g_image.SetJpegQuality(90);
    // OpenCV encodes the buffer once, and both decoders then read exactly the same bytes.
    cv::imencode(".jpg", g_photo, g_jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
    g_files = velloc::bench::WriteJpegFiles("velloc-bench-codecs", kThumbFiles,
                                            [](int f) { return MakePhoto(10 + f); });
}

void BM_DecodeVelloc(benchmark::State& state) {
    for (auto _ : state) {
        // fmemopen presents the buffer as a read-only FILE, so decoding involves no disk access.
        std::FILE* f = fmemopen(g_jpeg.data(), g_jpeg.size(), "rb");
        velloc::RasterImage img;
        if (!img.Decode(f, velloc::kFormatJpeg)) state.SkipWithError(img.LastError());
        std::fclose(f);
        benchmark::DoNotOptimize(img.Bits());
    }
}

void BM_DecodeOpenCv(benchmark::State& state) {
    for (auto _ : state) {
        cv::Mat img = cv::imdecode(g_jpeg, cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(img.data);
    }
}

void BM_EncodeVelloc(benchmark::State& state) {
    for (auto _ : state) {
        char* data = nullptr;
        size_t size = 0;
        // open_memstream grows its own buffer. `data` and `size` are valid only after fclose, and
        // the buffer is freed on every iteration.
        std::FILE* f = open_memstream(&data, &size);
        if (!g_image.Encode(f, velloc::kFormatJpeg)) state.SkipWithError("encode failed");
        std::fclose(f);
        benchmark::DoNotOptimize(data);
        std::free(data);
    }
}

void BM_EncodeOpenCv(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uchar> out;
        cv::imencode(".jpg", g_photo, out, {cv::IMWRITE_JPEG_QUALITY, 90});
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ThumbnailsVelloc(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kThumbs; ++i) {
            velloc::RasterImage thumb;
            // After SkipWithError, returning ends the benchmark at once instead of trying the
            // remaining thumbnails.
            if (!velloc::LoadThumbnail(g_files[i % kThumbFiles], 256, 256, thumb)) {
                state.SkipWithError(thumb.LastError());
                return;
            }
            benchmark::DoNotOptimize(thumb.Bits());
        }
    }
}

void BM_ThumbnailsOpenCv(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kThumbs; ++i) {
            // IMREAD_REDUCED_COLOR_8 decodes at one eighth of the size, 500 x 375 here.
            cv::Mat img = cv::imread(g_files[i % kThumbFiles], cv::IMREAD_REDUCED_COLOR_8);
            benchmark::DoNotOptimize(img.data);
        }
    }
}

// UseRealTime adds the "/real_time" suffix to each name, and main looks the times up under those
// names.
BENCHMARK(BM_DecodeVelloc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeVelloc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsVelloc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // OpenCV is limited to one thread before Setup, so its setup work and the timed calls run the
    // same way.
    cv::setNumThreads(1);
    Setup();
    benchmark::Initialize(&argc, argv);
    velloc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair {
        const char* what;
        const char* ours;
        const char* peer;
        double target;
    };
    const Pair pairs[] = {
        {"JPEG decode 4000x3000", "BM_DecodeVelloc/real_time", "BM_DecodeOpenCv/real_time", 2.0},
        {"JPEG encode q90 4000x3000", "BM_EncodeVelloc/real_time", "BM_EncodeOpenCv/real_time", 2.0},
        {"100 thumbnails 256x256", "BM_ThumbnailsVelloc/real_time", "BM_ThumbnailsOpenCv/real_time", 1.5},
    };
    // Real time is the target; CPU time is shown too, since a busy machine stretches real time unevenly.
    std::printf("\n%-28s %10s %10s %7s %10s %7s\n", "", "velloc ms", "opencv ms", "ratio", "cpu ratio",
                "target");
    for (const Pair& p : pairs) {
        // A benchmark left out by a filter is missing from the maps. operator[] then inserts 0,
        // and the check below skips that pair.
        const double ours = reporter.times[p.ours], peer = reporter.times[p.peer];
        const double oursCpu = reporter.cpuTimes[p.ours], peerCpu = reporter.cpuTimes[p.peer];
        // The divisors are checked so that no division by zero is printed. The target applies to
        // the real-time ratio only.
        if (ours <= 0 || peer <= 0 || peerCpu <= 0) continue;
        std::printf("%-28s %10.2f %10.2f %7.2f %10.2f %7.1f%s\n", p.what, ours, peer, ours / peer,
                    oursCpu / peerCpu, p.target, ours / peer <= p.target ? "" : "  above target");
    }
    velloc::bench::RemoveFiles(g_files);
    benchmark::Shutdown();
    return 0;
}
