// velloc-cli image as a whole process against OpenCV's in-process load + operation + save, on a BMP of
// 4000 x 3000 24-bit pixels (36 MB, the size of the development set's photo.bmp files), every operation of
// the command one at a time. Ours: the process from start to exit, as a person runs it (wall time, and its
// user and system time). OpenCV: imread + the same work + imwrite inside this process, its own threads.
// Prints the medians of 5 runs and the ratios ours / OpenCV of wall time and of processor time (user +
// system; on a busy machine the wall time mostly measures waiting for a processor). Target: at most 1.3.
//
//   image_cli_bench [--cli PATH/velloc-cli] [--photo FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn below, so velloc-cli starts with this process's environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Each operation runs this many times on both sides, and the middle value is reported: with 5
// runs, the third after sorting.
constexpr int kRuns = 5;

// One run's cost: wall time from start to end, plus the user and system processor time it used.
struct Times {
    double wall = 0, user = 0, system = 0;  // milliseconds
};

// A timeval in milliseconds: for example, 2 s and 500000 us give 2500 ms.
double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Runs a command to its end; false when it could not be started or failed.
bool RunProcess(const std::vector<std::string>& args, Times& t) {
    // The pointers point into `args`, so `args` must stay alive until posix_spawn has returned.
    // const_cast only matches the char* element type that posix_spawn's argv takes.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn needs a null pointer to mark the end of argv.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, so whatever velloc-cli prints does not mix
    // into the table. Standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the wall time includes starting the process, as a
    // person running the command would see it.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] (the --cli value) must be a path to the
    // program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The file actions are released whether or not the spawn worked.
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno, so any nonzero value means no
    // child was started.
    if (spawned != 0) return false;
    int status = 0;
    rusage usage{};
    // wait4 blocks until this child ends and fills `usage` with that child's processor time only,
    // not this process's.
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    t.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.user = Ms(usage.ru_utime);
    t.system = Ms(usage.ru_stime);
    // The times are filled in before this check, but a caller that gets false treats the run as
    // failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// getrusage(RUSAGE_SELF) counts every thread of this process, so processor time used by OpenCV's
// own threads is included. Subtracting the "before" reading isolates `work`.
Times InProcess(const std::function<void()>& work) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    work();
    Times t;
    t.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    t.user = Ms(after.ru_utime) - Ms(before.ru_utime);
    t.system = Ms(after.ru_stime) - Ms(before.ru_stime);
    return t;
}

// `v` is taken by value and sorted once per field, so each field gets its own median. The result
// may mix numbers from different runs.
Times Median(std::vector<Times> v) {
    auto mid = [&](double Times::*f) {
        std::sort(v.begin(), v.end(), [f](const Times& a, const Times& b) { return a.*f < b.*f; });
        return v[v.size() / 2].*f;
    };
    Times t;
    t.wall = mid(&Times::wall);
    t.user = mid(&Times::user);
    t.system = mid(&Times::system);
    return t;
}

// One command of the table: the velloc-cli options, and the same work done on the picture OpenCV
// loaded.
struct Operation {
    const char* name;
    std::vector<std::string> options;      // velloc-cli image options
    std::function<void(cv::Mat&)> opencv;  // the same work on the loaded picture
};

std::vector<Operation> Operations() {
    const double angle = 7.3;
    return {
        {"load + save", {}, [](cv::Mat&) {}},
        {"flip", {"--op", "flip"}, [](cv::Mat& m) { cv::flip(m, m, 1); }},
        {"flipv", {"--op", "flipv"}, [](cv::Mat& m) { cv::flip(m, m, 0); }},
        {"right", {"--op", "right"}, [](cv::Mat& m) { cv::rotate(m, m, cv::ROTATE_90_CLOCKWISE); }},
        {"invert", {"--op", "invert"}, [](cv::Mat& m) { cv::bitwise_not(m, m); }},
        {"light=10,10",
         {"--op", "light=10,10"},
         [](cv::Mat& m) {
             // The table maps k to (k − 128) · 1.1 + 138.5, rounded and saturated. For example, k
             // = 200 gives 217.7, which becomes 218, and k = 0 gives −2.3, which becomes 0.
             cv::Mat lut(1, 256, CV_8U);
             for (int k = 0; k < 256; ++k)
                 lut.at<uint8_t>(k) = cv::saturate_cast<uint8_t>((k - 128) * 1.1 + 138.5);
             cv::LUT(m, lut, m);
         }},
        {"saturate=25,1",
         {"--op", "saturate=25,1"},
         [](cv::Mat& m) {
             cv::Mat hls;
             // With the _FULL codes, hue spans 0–255. Scalar(0, 0, 25) adds 25 only to the third
             // channel, S, and cv::add saturates at 255.
             cv::cvtColor(m, hls, cv::COLOR_BGR2HLS_FULL);
             cv::add(hls, cv::Scalar(0, 0, 25), hls);
             cv::cvtColor(hls, m, cv::COLOR_HLS2BGR_FULL);
         }},
        {"gray", {"--op", "gray"}, [](cv::Mat& m) { cv::cvtColor(m, m, cv::COLOR_BGR2GRAY); }},
        {"resize=2000x1500",
         {"--op", "resize=2000x1500"},
         [](cv::Mat& m) { cv::resize(m, m, cv::Size(m.cols / 2, m.rows / 2), 0, 0, cv::INTER_LINEAR); }},
        {"rotate=7.3",
         {"--op", "rotate=7.3"},
         [angle](cv::Mat& m) {
             // The canvas is just large enough for the turned picture. For 7.3° (cos ≈ 0.99189,
             // sin ≈ 0.12706) and 4000 x 3000, that is ceil(3967.6 + 381.2) = 4349 by ceil(508.2 +
             // 2975.7) = 3484.
             const double a = angle * CV_PI / 180.0;
             const cv::Size size(static_cast<int>(std::ceil(m.cols * std::fabs(std::cos(a)) +
                                                            m.rows * std::fabs(std::sin(a)))),
                                 static_cast<int>(std::ceil(m.cols * std::fabs(std::sin(a)) +
                                                            m.rows * std::fabs(std::cos(a)))));
             // OpenCV treats a positive angle as counter-clockwise, so −angle turns the picture
             // clockwise about its centre.
             cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(m.cols / 2.0f, m.rows / 2.0f), -angle, 1.0);
             // Shifting by half the growth puts the old centre at the middle of the larger canvas.
             // Without the shift, the corners would be cut off.
             r.at<double>(0, 2) += (size.width - m.cols) / 2.0;
             r.at<double>(1, 2) += (size.height - m.rows) / 2.0;
             cv::Mat out;
             // Canvas corners that no source pixel covers are filled with black.
             cv::warpAffine(m, out, r, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
             m = out;
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // The defaults come from build-time macros. Options are read in pairs, so a lone trailing
    // argument is ignored.
    std::string cli = VELLOC_CLI, photo = VELLOC_BENCH_PHOTO;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (!std::strcmp(argv[k], "--cli")) cli = argv[k + 1];
        if (!std::strcmp(argv[k], "--photo")) photo = argv[k + 1];
    }
    // The process id in the folder name keeps concurrent runs from writing over each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("velloc_cli_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string in = (dir / "photo.bmp").string(), ours = (dir / "ours.bmp").string(),
                      theirs = (dir / "theirs.bmp").string();
    {
        // Whatever size the photo has, it becomes a 4000 x 3000 BMP. The block scope frees both
        // matrices before any timing starts.
        cv::Mat picture = cv::imread(photo, cv::IMREAD_COLOR), sized;
        if (picture.empty()) {
            std::fprintf(stderr, "cannot read %s\n", photo.c_str());
            return 1;
        }
        cv::resize(picture, sized, cv::Size(4000, 3000), 0, 0, cv::INTER_CUBIC);
        cv::imwrite(in, sized);
    }
    std::printf("%s: %.1f MB; median of %d runs, milliseconds\n\n", in.c_str(), fs::file_size(in) / 1e6,
                kRuns);
    std::printf("%-18s %28s %28s %7s %7s\n", "operation", "velloc-cli wall (user+sys)",
                "OpenCV wall (user+sys)", "wall", "cpu");
    bool within = true;
    for (const Operation& op : Operations()) {
        std::vector<Times> a, b;
        // Each run is: velloc-cli image <input> <output>, followed by the operation's options.
        std::vector<std::string> args = {cli, "image", in, ours};
        args.insert(args.end(), op.options.begin(), op.options.end());
        // The two sides alternate within each run, so both see roughly the same machine load.
        for (int r = 0; r < kRuns; ++r) {
            Times t;
            if (!RunProcess(args, t)) {
                std::fprintf(stderr, "velloc-cli failed on %s\n", op.name);
                return 1;
            }
            a.push_back(t);
            // The OpenCV side includes imread and imwrite, to match the load and save that the
            // command does.
            b.push_back(InProcess([&] {
                cv::Mat m = cv::imread(in, cv::IMREAD_COLOR);
                op.opencv(m);
                cv::imwrite(theirs, m);
            }));
        }
        const Times x = Median(a), y = Median(b);
        // A ratio above 1 means velloc-cli took longer. The processor ratio compares user + system
        // time on each side.
        const double ratio = x.wall / y.wall, cpu = (x.user + x.system) / (y.user + y.system);
        // One operation above 1.3 on either ratio is enough to make the summary line report
        // failure.
        within = within && ratio <= 1.3 && cpu <= 1.3;
        char left[64], right[64];
        std::snprintf(left, sizeof left, "%.1f (%.1f+%.1f)", x.wall, x.user, x.system);
        std::snprintf(right, sizeof right, "%.1f (%.1f+%.1f)", y.wall, y.user, y.system);
        std::printf("%-18s %28s %28s %7.2f %7.2f%s\n", op.name, left, right, ratio, cpu,
                    ratio <= 1.3 && cpu <= 1.3 ? "" : "  > 1.3");
    }
    // The exit status stays 0 whatever the ratios; the outcome is only printed.
    std::printf("\n%s\n", within ? "every ratio <= 1.3" : "some ratios above 1.3");
    fs::remove_all(dir);
    return 0;
}
