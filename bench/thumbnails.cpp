// Renders 100 strip thumbnails (120 x 75 cells, thumbnailNum 4 in a 200-pixel strip) of 4000 x 3000 JPEG
// photographs: ours through LoadThumbnail (DCT-scaled decode) and DrawThumbnail, the peer through OpenCV's
// IMREAD_REDUCED_COLOR_8 and an area resize into the same cell. Prints ours / peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "image_info.h"
#include "raster_image.h"
#include "thumb_render.h"

namespace {

// Each benchmark iteration renders this many thumbnails, cycling through the kFiles photographs so
// each one is decoded 25 times per iteration.
constexpr int kThumbs = 100;
constexpr int kFiles = 4;
// Both sides fill this 120 by 75 cell; LoadThumbnail gets its width and height as the target size.
const velloc::ThumbCell kCell{120, 75};
std::vector<std::string> g_files;

// A few distinct photographs-like pictures: gradients, stripes and noise, so the JPEG data is realistic.
void MakeFiles() {
    // A fixed seed makes the noise, and so the JPEG bytes, the same on every run.
    cv::RNG rng(7);
    g_files = velloc::bench::WriteJpegFiles("velloc-bench-thumbs", kFiles, [&rng](int f) {
        cv::Mat img(3000, 4000, CV_8UC3);
        for (int y = 0; y < img.rows; ++y) {
            auto* row = img.ptr<cv::Vec3b>(y);
            // The first channel depends on the file index f, so the kFiles pictures differ; the
            // second is a vertical ramp and the third a diagonal stripe pattern.
            for (int x = 0; x < img.cols; ++x)
                row[x] =
                    cv::Vec3b(static_cast<uchar>((x / 16 + f * 40) & 255), static_cast<uchar>(y * 255 / 3000),
                              static_cast<uchar>(((x + y) / 7) & 255));
        }
        cv::Mat noise(img.size(), img.type());
        rng.fill(noise, cv::RNG::NORMAL, 0, 12);
        img += noise;
        return img;
    });
}

void BM_Velloc(benchmark::State& state) {
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        for (int i = 0; i < kThumbs; ++i) {
            velloc::RasterImage img;
            if (!velloc::LoadThumbnail(g_files[static_cast<size_t>(i % kFiles)], kCell.width, kCell.height,
                                       img)) {
                // SkipWithError marks the run failed; the return leaves before the remaining
                // thumbnails of this iteration run.
                state.SkipWithError("LoadThumbnail failed");
                return;
            }
            velloc::ThumbBitmap t = velloc::DrawThumbnail(img, kCell);
            benchmark::DoNotOptimize(t.rgb.data());
        }
    }
}

void BM_OpenCvReduced8(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < kThumbs; ++i) {
            cv::Mat img = cv::imread(g_files[static_cast<size_t>(i % kFiles)], cv::IMREAD_REDUCED_COLOR_8);
            // Scale that fits the reduced image inside the cell: a 4000 x 3000 file decoded at an
            // eighth is 500 x 375, s = min(0.24, 0.2) = 0.2, giving 100 x 75, centred with a
            // 10-pixel margin on each side.
            const double s = std::min(static_cast<double>(kCell.width) / img.cols,
                                      static_cast<double>(kCell.height) / img.rows);
            cv::Mat cell(kCell.height, kCell.width, CV_8UC3, cv::Scalar(255, 255, 255)), small;
            cv::resize(img, small, cv::Size(std::max(1, int(img.cols * s)), std::max(1, int(img.rows * s))),
                       0, 0, cv::INTER_AREA);
            small.copyTo(cell(cv::Rect((kCell.width - small.cols) / 2, (kCell.height - small.rows) / 2,
                                       small.cols, small.rows)));
            cv::rectangle(cell, cv::Rect(0, 0, kCell.width, kCell.height), cv::Scalar(192, 192, 192));
            benchmark::DoNotOptimize(cell.data);
        }
    }
}

BENCHMARK(BM_Velloc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvReduced8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Keeps OpenCV's decode and resize on a single thread, so the peer's timing is
    // single-threaded.
    cv::setNumThreads(1);
    MakeFiles();
    benchmark::Initialize(&argc, argv);
    velloc::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // UseRealTime appends /real_time to each benchmark's name, which is the key used here; the
    // ratio prints only when both times are positive.
    const double ours = reporter.times["BM_Velloc/real_time"],
                 peer = reporter.times["BM_OpenCvReduced8/real_time"];
    if (ours > 0 && peer > 0)
        std::printf("thumbnails: %d of 4000x3000 JPEG, velloc / OpenCV reduced-8 = %.2f (target <= 1.5)\n",
                    kThumbs, ours / peer);
    // Deletes the generated JPEG files only after all benchmarks have run.
    velloc::bench::RemoveFiles(g_files);
    benchmark::Shutdown();
    return 0;
}
