// Image operations of RasterImage against the same operations of OpenCV, both on one thread, on a
// 4000 x 3000 24-bit photograph. Ends with a table of the time ratios ours / OpenCV.
//
//   image_ops_bench [--benchmark_filter=...]     photo: $VELLOC_BENCH_PHOTO or the development set's
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "raster_image.h"
#include "row_bands.h"

using velloc::RasterImage;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// The photograph as OpenCV sees it (BGR, rows top-down) and as RasterImage holds it (rows bottom-up).
struct Inputs {
    // The two grey inputs are made by different conversions: cvtColor for OpenCV's and ToGray for
    // ours.
    cv::Mat bgr, grey;
    RasterImage colour, greyImage;
};

cv::Mat MakePhoto() {
    // The environment variable, when set, overrides the path fixed at build time.
    const char* env = std::getenv("VELLOC_BENCH_PHOTO");
    cv::Mat photo = cv::imread(env ? env : VELLOC_BENCH_PHOTO, cv::IMREAD_COLOR);
    if (photo.empty()) {  // a synthetic page on a desk: gradients, noise and dark strokes
        std::fprintf(stderr, "photo not found, using a synthetic picture\n");
        photo.create(kHeight, kWidth, CV_8UC3);
        // The desk background is uniform noise from 0 to 40 in every channel, shifted by a fixed
        // colour.
        cv::randu(photo, 0, 40);
        photo += cv::Scalar(120, 150, 170);
        cv::rectangle(photo, {600, 300}, {3300, 2700}, cv::Scalar(235, 235, 230), cv::FILLED);
        for (int y = 500; y < 2500; y += 40)
            cv::line(photo, {800, y}, {3100, y}, cv::Scalar(30, 30, 30), 4);
    }
    cv::Mat sized;
    // Whatever the source size is, both sides work on exactly 4000 x 3000 pixels.
    cv::resize(photo, sized, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_CUBIC);
    return sized;
}

Inputs& Input() {
    // The inputs are built on the first call and then shared by every benchmark. The heap object
    // is never freed and lives until the process exits.
    static Inputs* inputs = [] {
        auto* in = new Inputs;
        in->bgr = MakePhoto();
        cv::cvtColor(in->bgr, in->grey, cv::COLOR_BGR2GRAY);
        in->colour.Create(kWidth, kHeight, 24, velloc::kFormatJpeg);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(in->colour.Row(kHeight - 1 - y), in->bgr.ptr(y), kWidth * 3);
        in->greyImage = in->colour;
        in->greyImage.ToGray();
        return in;
    }();
    return *inputs;
}

// Size of the canvas that holds the whole turned picture.
cv::Size TurnedSize(double degrees) {
    // The −1e-6 absorbs rounding error at angles where the sum is a whole number. At 0°, for
    // example, the canvas stays 4000 wide instead of 4001. At 7.3° it gives 4349 x 3484.
    const double a = degrees * CV_PI / 180.0;
    return cv::Size(static_cast<int>(
                        std::ceil(kWidth * std::fabs(std::cos(a)) + kHeight * std::fabs(std::sin(a)) - 1e-6)),
                    static_cast<int>(std::ceil(kWidth * std::fabs(std::sin(a)) +
                                               kHeight * std::fabs(std::cos(a)) - 1e-6)));
}

// Ours, on a fresh copy of `source` each iteration (the copy is not timed).
void Ours(benchmark::State& state, const RasterImage& source, const std::function<bool(RasterImage&)>& op) {
    // The copy and the Destroy happen while timing is paused, so only `op` is measured.
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage img(source);
        state.ResumeTiming();
        if (!op(img)) state.SkipWithError(img.LastError());
        benchmark::DoNotOptimize(img.Bits());
        state.PauseTiming();
        img.Destroy();
        state.ResumeTiming();
    }
}

// Ours in place, on the same image each iteration (the work does not depend on the pixels).
void OursInPlace(benchmark::State& state, RasterImage& img, const std::function<bool(RasterImage&)>& op) {
    // The same image is changed again on every iteration, so the effects of earlier iterations
    // pile up.
    for (auto _ : state) {
        if (!op(img)) state.SkipWithError(img.LastError());
        benchmark::DoNotOptimize(img.Bits());
    }
}

// OpenCV's side. Where ours makes a new image (a new size or depth), OpenCV writes a new matrix too
// (fresh == true); where ours works in place, OpenCV reuses one destination matrix.
void Theirs(benchmark::State& state, const std::function<void(cv::Mat&)>& op, bool fresh = true) {
    // `kept` lives across iterations, so after the first pass OpenCV writes into a buffer it
    // already has. `made` is released while timing is paused.
    cv::Mat kept;
    for (auto _ : state) {
        cv::Mat made;
        cv::Mat& dst = fresh ? made : kept;
        op(dst);
        benchmark::DoNotOptimize(dst.data);
        if (fresh) {
            state.PauseTiming();
            made.release();
            state.ResumeTiming();
        }
    }
}

struct Pair {
    const char* name;
    std::function<void(benchmark::State&)> ours, theirs;
};

std::vector<Pair> Pairs() {
    const double angle = 7.3;
    return {
        {"ToGray", [](auto& s) { Ours(s, Input().colour, [](RasterImage& i) { return i.ToGray(); }); },
         [](auto& s) { Theirs(s, [](cv::Mat& d) { cv::cvtColor(Input().bgr, d, cv::COLOR_BGR2GRAY); }); }},
        {"RotateByAngle 7.3",
         [=](auto& s) {
             Ours(s, Input().colour, [=](RasterImage& i) { return i.RotateByAngle(angle, true, false); });
         },
         [=](auto& s) {
             // The canvas and the matrix are worked out once, outside the timed loop.
             const cv::Size size = TurnedSize(angle);
             // As in TurnedSize, −angle turns clockwise, and the translation is shifted by half
             // the canvas growth so the centre stays in the middle.
             cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2.0f, kHeight / 2.0f), -angle, 1.0);
             m.at<double>(0, 2) += (size.width - kWidth) / 2.0;
             m.at<double>(1, 2) += (size.height - kHeight) / 2.0;
             Theirs(s, [&](cv::Mat& d) {
                 cv::warpAffine(Input().bgr, d, m, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                cv::Scalar(0, 0, 0));
             });
         }},
        {"ResampleTo 50%",
         [](auto& s) {
             Ours(s, Input().colour, [](RasterImage& i) { return i.ResampleTo(kWidth / 2, kHeight / 2); });
         },
         [](auto& s) {
             Theirs(s, [](cv::Mat& d) {
                 // ResampleTo is compared with bilinear resizing, and FastShrink (below) with area
                 // averaging.
                 cv::resize(Input().bgr, d, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_LINEAR);
             });
         }},
        {"FastShrink 50%",
         [](auto& s) {
             Ours(s, Input().colour, [](RasterImage& i) { return i.FastShrink(kWidth / 2, kHeight / 2); });
         },
         [](auto& s) {
             Theirs(s, [](cv::Mat& d) {
                 cv::resize(Input().bgr, d, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_AREA);
             });
         }},
        {"FastShrink 30%",
         [](auto& s) { Ours(s, Input().colour, [](RasterImage& i) { return i.FastShrink(1200, 900); }); },
         [](auto& s) {
             // 1200 x 900 is 30% of 4000 x 3000 on each side.
             Theirs(s, [](cv::Mat& d) {
                 cv::resize(Input().bgr, d, cv::Size(1200, 900), 0, 0, cv::INTER_AREA);
             });
         }},
        {"AdjustLight",
         [](auto& s) {
             // This image is static, so it is copied once and then changed in place by every
             // iteration and every repetition.
             static RasterImage img(Input().colour);
             OursInPlace(s, img, [](RasterImage& i) { return i.AdjustLight(10, 10); });
         },
         [](auto& s) {
             // The table is built outside the timed loop, with the same mapping as the
             // command-line benchmark: k = 200 gives 218.
             cv::Mat lut(1, 256, CV_8U);
             for (int k = 0; k < 256; ++k)
                 lut.at<uint8_t>(k) = cv::saturate_cast<uint8_t>((k - 128) * 1.1 + 138.5);
             Theirs(
                 s, [&](cv::Mat& d) { cv::LUT(Input().bgr, lut, d); }, false);
         }},
        {"Saturate HSL +25",
         [](auto& s) {
             static RasterImage img(Input().colour);
             OursInPlace(s, img, [](RasterImage& i) { return i.Saturate(25, 1); });
         },
         [](auto& s) {
             // The intermediate HLS matrix is reused, so after the first iteration it costs no new
             // allocation.
             cv::Mat hls;
             Theirs(
                 s,
                 [&](cv::Mat& d) {
                     cv::cvtColor(Input().bgr, hls, cv::COLOR_BGR2HLS_FULL);
                     cv::add(hls, cv::Scalar(0, 0, 25), hls);
                     cv::cvtColor(hls, d, cv::COLOR_HLS2BGR_FULL);
                 },
                 false);
         }},
        {"Saturate YUV -20",
         [](auto& s) {
             static RasterImage img(Input().colour);
             OursInPlace(s, img, [](RasterImage& i) { return i.Saturate(-20, 2); });
         },
         [](auto& s) {
             // Y passes through unchanged. U and V are scaled by 0.8 around 128: for example, k =
             // 200 gives 57.6 + 128.5 = 186.1, which becomes 186.
             cv::Mat yuv, lut(1, 256, CV_8UC3);
             for (int k = 0; k < 256; ++k) {
                 const uint8_t c = cv::saturate_cast<uint8_t>((k - 128) * 0.8 + 128.5);
                 lut.at<cv::Vec3b>(k) = cv::Vec3b(static_cast<uint8_t>(k), c, c);
             }
             Theirs(
                 s,
                 [&](cv::Mat& d) {
                     cv::cvtColor(Input().bgr, yuv, cv::COLOR_BGR2YUV);
                     cv::LUT(yuv, lut, yuv);
                     cv::cvtColor(yuv, d, cv::COLOR_YUV2BGR);
                 },
                 false);
         }},
        {"Invert",
         [](auto& s) {
             static RasterImage img(Input().colour);
             OursInPlace(s, img, [](RasterImage& i) { return i.Invert(); });
         },
         [](auto& s) {
             Theirs(
                 s, [](cv::Mat& d) { cv::bitwise_not(Input().bgr, d); }, false);
         }},
        {"FlipLeftRight",
         [](auto& s) {
             static RasterImage img(Input().colour);
             OursInPlace(s, img, [](RasterImage& i) { return i.FlipLeftRight(false, true); });
         },
         [](auto& s) {
             Theirs(
                 s, [](cv::Mat& d) { cv::flip(Input().bgr, d, 1); }, false);
         }},
        {"AdaptiveThreshold 64",
         [](auto& s) {
             // This runs on the grey image that ToGray produced, not on OpenCV's grey matrix.
             Ours(s, Input().greyImage,
                  [](RasterImage& i) { return i.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f); });
         },
         [](auto& s) {
             Theirs(s, [](cv::Mat& d) {
                 // The mean is taken over a 65-pixel block with an offset of 0, against our window
                 // argument of 64.
                 cv::adaptiveThreshold(Input().grey, d, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY,
                                       65, 0);
             });
         }},
    };
}

// Console output as usual, and the median CPU time of every benchmark kept for the ratio table (CPU time,
// not wall time: the machine is shared, and both sides run on one thread).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Only the median aggregate is kept, under the registered name, for example "velloc/ToGray",
    // which main looks up below.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    velloc::SetOperationThreads(1);
    benchmark::Initialize(&argc, argv);
    // Any argument that Google Benchmark does not recognise ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Building the inputs here keeps the photo loading and conversion out of the first benchmark's
    // measurements.
    Input();
    const std::vector<Pair> pairs = Pairs();
    for (const Pair& p : pairs) {
        // Each pair is registered twice, as "velloc/<name>" and "opencv/<name>". With 5
        // repetitions and aggregates only, the reporter receives a median for each.
        for (const auto& [side, fn] : {std::pair{"velloc", p.ours}, std::pair{"opencv", p.theirs}})
            benchmark::RegisterBenchmark((std::string(side) + "/" + p.name).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-22s %12s %12s %8s\n", "operation (4000x3000)", "velloc ms", "opencv ms", "ratio");
    bool allWithin = true;
    for (const Pair& p : pairs) {
        const auto ours = reporter.times.find(std::string("velloc/") + p.name);
        const auto theirs = reporter.times.find(std::string("opencv/") + p.name);
        // Operations left out by --benchmark_filter have no times and are skipped.
        if (ours == reporter.times.end() || theirs == reporter.times.end()) continue;
        // For example, 30 ms against 15 ms gives a ratio of 2.0, which is still within the limit.
        const double ratio = ours->second / theirs->second;
        allWithin = allWithin && ratio <= 2.0;
        std::printf("%-22s %12.2f %12.2f %8.2f%s\n", p.name, ours->second, theirs->second, ratio,
                    ratio <= 2.0 ? "" : "  > 2.0");
    }
    // Like the other benchmarks, this one exits with 0 whether or not every ratio is within the
    // limit.
    std::printf("%s\n", allWithin ? "every ratio <= 2.0" : "some ratios above 2.0");
    benchmark::Shutdown();
    return 0;
}
