// Straightening and trimming measured on the desk photos of the development set.
//
// Quality: for every photo_NN.jpg with its photo_NN.json, the skew error |turn + angle_deg| in degrees and
// the intersection over union of the trimmed box with the true page, mapped into the straightened canvas
// exactly as RotateByAngle places the turned photograph (centre on centre, canvas enlarged), for the
// whole-degree and the fine step side by side. Speed: Straighten + Trim of one 3264 x 2448 photo in both
// steps against a JPEG decode + encode of the same photo with the image codecs, in the same run, and the
// ratios (straighten + trim against the codec, fine against whole degrees).
//
// Usage: photo_quality [--photos DIR] [--quality-only] [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "raster_image.h"
#include "skew_detect.h"
#include "skew_fine.h"
#include "straighten.h"
#include "trim.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// A position in pixels, x across and y in rows from the top; it holds both points of the original
// frame and points on the straightened canvas.
struct Point {
    double x, y;
};

// ---- ground truth ----

// The `count` numbers that follow the first occurrence of "key" at or after `from`; empty when absent.
std::vector<double> NumbersAfter(const std::string& text, const std::string& key, size_t from, size_t count) {
    // Scans from the colon after the quoted key, one character at a time, and gives back at most
    // `count` numbers; when the key or its colon is missing the loop never runs and the result is
    // empty.
    std::vector<double> out;
    size_t at = text.find("\"" + key + "\"", from);
    if (at == std::string::npos) return out;
    at = text.find(':', at);
    // Characters that cannot start a number (spaces, brackets, commas, quotes, letters) are
    // skipped one at a time. Any digit, '-' or '.' starts a number read by strtod, and its end
    // pointer moves the scan past it. For "frame": [3264, 2448] with count 2 this gives 3264 then
    // 2448.
    while (at != std::string::npos && at < text.size() && out.size() < count) {
        const char c = text[at];
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            char* end = nullptr;
            out.push_back(std::strtod(text.c_str() + at, &end));
            at = static_cast<size_t>(end - text.c_str());
        } else {
            ++at;
        }
    }
    return out;
}

// The ground truth of one photo, filled from its JSON. `width` and `height` are the frame size.
// `expandedCanvas` is the set's own deskewed canvas size (w, h), and `expandedBox` is the page on
// it as left, top, right, bottom. `ok` becomes true only when every field was read.
struct Truth {
    double angle = 0;
    double width = 0, height = 0;
    Point corners[4];  // tl, tr, br, bl in the frame, rows from the top
    double expandedCanvas[2] = {};
    double expandedBox[4] = {};
    bool ok = false;
};

// Each miss returns the Truth built so far with `ok` still false. The caller skips such a photo,
// so partly filled fields are never used.
Truth ReadTruth(const fs::path& json) {
    std::ifstream in(json);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Truth t;
    // "angle_deg" and "frame" are taken at their first occurrence anywhere in the file; the corner
    // and canvas keys are searched only after their parent keys.
    const auto angle = NumbersAfter(text, "angle_deg", 0, 1);
    const auto frame = NumbersAfter(text, "frame", 0, 2);
    const size_t corners = text.find("\"corners\"");
    const size_t expanded = text.find("\"deskew_expanded\"");
    if (angle.size() != 1 || frame.size() != 2 || corners == std::string::npos ||
        expanded == std::string::npos)
        return t;
    t.angle = angle[0];
    t.width = frame[0];
    t.height = frame[1];
    // Each corner name is looked up from the "corners" key onward, so an earlier key with the same
    // name elsewhere in the file is not taken.
    const char* names[4] = {"tl", "tr", "br", "bl"};
    for (int k = 0; k < 4; ++k) {
        const auto p = NumbersAfter(text, names[k], corners, 2);
        if (p.size() != 2) return t;
        t.corners[k] = {p[0], p[1]};
    }
    const auto canvas = NumbersAfter(text, "canvas", expanded, 2);
    const auto box = NumbersAfter(text, "page_box", expanded, 4);
    if (canvas.size() != 2 || box.size() != 4) return t;
    std::copy(canvas.begin(), canvas.end(), t.expandedCanvas);
    std::copy(box.begin(), box.end(), t.expandedBox);
    t.ok = true;
    return t;
}

// Where a point of the frame (rows from the top) lands when the frame is turned clockwise by `degrees`
// about its centre onto a canvas of cw x ch with the frame's centre at the canvas centre.
Point Turned(Point p, double degrees, double w, double h, double cw, double ch) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double dx = p.x - w / 2, dy = p.y - h / 2;
    return {std::cos(a) * dx - std::sin(a) * dy + cw / 2, std::sin(a) * dx + std::cos(a) * dy + ch / 2};
}

// ---- geometry ----

double Area(const std::vector<Point>& poly) {
    // Shoelace formula. The absolute value makes either winding order work, and fewer than three
    // points give 0. For example, the square (0,0), (10,0), (10,10), (0,10) gives 100.
    double twice = 0;
    for (size_t k = 0; k < poly.size(); ++k) {
        const Point& a = poly[k];
        const Point& b = poly[(k + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

// The part of a convex polygon inside the rectangle [l, r] x [t, b] (Sutherland-Hodgman).
std::vector<Point> ClipToRect(std::vector<Point> poly, double l, double t, double r, double b) {
    // One Sutherland-Hodgman pass against a single edge. A vertex inside is kept, and a crossing
    // point is added wherever an edge of the polygon goes in or out. `poly` is replaced by the
    // result, so the four passes below each clip what the previous one left. Once it is empty it
    // stays empty, and its area is 0.
    auto clip = [&](auto inside, auto cross) {
        std::vector<Point> out;
        for (size_t k = 0; k < poly.size(); ++k) {
            // For k = 0 the previous vertex wraps round to the last one, so the closing edge is
            // clipped too.
            const Point cur = poly[k], prev = poly[(k + poly.size() - 1) % poly.size()];
            if (inside(cur)) {
                if (!inside(prev)) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (inside(prev)) {
                out.push_back(cross(prev, cur));
            }
        }
        poly = out;
    };
    // The crossing with the vertical line x, by linear interpolation. It is called only when the
    // two points lie on opposite sides of x, so b.x - a.x is never zero there.
    auto atX = [](double x) {
        return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([l](Point p) { return p.x >= l; }, atX(l));
    clip([r](Point p) { return p.x <= r; }, atX(r));
    clip([t](Point p) { return p.y >= t; }, atY(t));
    clip([b](Point p) { return p.y <= b; }, atY(b));
    return poly;
}

// Intersection over union of the page quadrilateral and the trimmed box. Example: page
// (0,0)-(100,100), box (0,0)-(50,100): intersection 5000, union 10000 + 5000 - 5000 = 10000, IoU
// 0.5. A zero union gives 0 rather than a division by zero.
double IoU(const std::vector<Point>& page, const CropRect& rect) {
    const double inter = Area(ClipToRect(page, rect.left, rect.top, rect.right, rect.bottom));
    const double boxArea =
        static_cast<double>(rect.right - rect.left) * static_cast<double>(rect.bottom - rect.top);
    const double uni = Area(page) + boxArea - inter;
    return uni > 0 ? inter / uni : 0;
}

// Takes the vector by value, so sorting leaves the caller's order alone. An even count averages
// the middle pair: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5. An empty vector gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---- quality ----

struct PhotoFile {
    std::string id;
    fs::path jpg, json;
};

// Every .jpg with a .json of the same stem becomes a photo whose id is that stem. Because of the
// error_code, a missing directory gives an empty list instead of throwing. Sorting by id fixes the
// order of the table.
std::vector<PhotoFile> FindPhotos(const fs::path& dir) {
    std::vector<PhotoFile> photos;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path p = entry.path();
        if (p.extension() != ".jpg") continue;
        fs::path json = p;
        json.replace_extension(".json");
        if (fs::exists(json)) photos.push_back({p.stem().string(), p, json});
    }
    std::sort(photos.begin(), photos.end(),
              [](const PhotoFile& a, const PhotoFile& b) { return a.id < b.id; });
    return photos;
}

// Checks the canvas mapping against the set's own expanded deskew: turning by exactly -angle must put
// the page where the set says. Returns the largest corner distance in pixels.
double MappingCheck(const Truth& t) {
    const double cw = t.expandedCanvas[0], ch = t.expandedCanvas[1];
    double worst = 0;
    const Point expected[4] = {{t.expandedBox[0], t.expandedBox[1]},
                               {t.expandedBox[2], t.expandedBox[1]},
                               {t.expandedBox[2], t.expandedBox[3]},
                               {t.expandedBox[0], t.expandedBox[3]}};
    for (int k = 0; k < 4; ++k) {
        const Point p = Turned(t.corners[k], -t.angle, t.width, t.height, cw, ch);
        worst = std::max(worst, std::hypot(p.x - expected[k].x, p.y - expected[k].y));
    }
    return worst;
}

// One photograph straightened and trimmed in one mode, scored against its truth.
struct ModeResult {
    double turn = 0, skewError = 0, iou = 0, ms = 0, levelTurn = 0;
    std::string box, truth, canvas;
};

// Straightens in `step` a copy first turned by exactly -angle, to see whether a level page is
// turned again. It then times Straighten plus Trim on a fresh copy and maps the true corners onto
// the straightened canvas to score the trim.
ModeResult RunMode(const RasterImage& original, const Truth& t, StraightenStep step) {
    ModeResult m;
    RasterImage levelled(original);
    levelled.RotateByAngle(static_cast<float>(-t.angle));
    m.levelTurn = Straighten(levelled, step).turn;
    RasterImage photo(original);
    const auto start = std::chrono::steady_clock::now();
    const StraightenOutcome s = Straighten(photo, step);
    // The canvas size is read between Straighten and Trim, because Turned must map onto the
    // straightened canvas that Trim then cuts from.
    const double cw = photo.Width(), ch = photo.Height();
    const TrimOutcome tr = Trim(photo);
    m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::vector<Point> page;
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const Point& c : t.corners) {
        // With no turn the canvas is the frame itself, so the corners are used unmapped.
        const Point p = s.turn != 0 ? Turned(c, s.turn, t.width, t.height, cw, ch) : c;
        page.push_back(p);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    m.turn = s.turn;
    // The turn should cancel the photo's angle. For angle 2.3 and turn -2 the error is |-2 + 2.3|
    // = 0.3 degrees.
    m.skewError = std::abs(s.turn + t.angle);
    // If either step reports failure the IoU counts as 0, which also puts the photo among the IoU
    // misses.
    m.iou = s.ok && tr.ok ? IoU(page, tr.rect) : 0;
    char canvas[32], box[64], truth[64];
    std::snprintf(canvas, sizeof canvas, "%.0fx%.0f", cw, ch);
    std::snprintf(box, sizeof box, "%ld,%ld,%ld,%ld", tr.rect.left, tr.rect.top, tr.rect.right,
                  tr.rect.bottom);
    std::snprintf(truth, sizeof truth, "%.0f,%.0f,%.0f,%.0f", minX, minY, maxX, maxY);
    m.canvas = canvas;
    m.box = box;
    m.truth = truth;
    return m;
}

// Gathers one mode's results across photos. `levelMoved` counts the levelled copies that were
// turned anyway, since the bool adds 0 or 1. The miss lists name photos over 0.5 degrees of skew
// error or under 0.95 IoU.
struct ModeSummary {
    std::vector<double> skewErrors, ious;
    int levelMoved = 0;
    std::vector<std::string> skewMisses, iouMisses;
    void Add(const std::string& id, const ModeResult& m) {
        skewErrors.push_back(m.skewError);
        ious.push_back(m.iou);
        levelMoved += m.levelTurn != 0;
        if (m.skewError > 0.5) skewMisses.push_back(id);
        if (m.iou < 0.95) iouMisses.push_back(id);
    }
};

std::string Names(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& n : v)
        s += (s.empty() ? "" : " ") + n;
    return s.empty() ? std::string("none") : s;
}

// max_element and min_element are dereferenced without a check. RunQuality calls this only after
// at least one photo was added, and each photo is added to both modes together.
void PrintSummary(const char* name, const ModeSummary& m, double medianTarget, double maxTarget) {
    const double medSkew = Median(m.skewErrors),
                 maxSkew = *std::max_element(m.skewErrors.begin(), m.skewErrors.end());
    const double medIou = Median(m.ious), minIou = *std::min_element(m.ious.begin(), m.ious.end());
    std::printf("  %s\n", name);
    std::printf("    skew error  median %.3f  max %.3f degrees   target median <= %.1f, max <= %.1f: %s\n",
                medSkew, maxSkew, medianTarget, maxTarget,
                medSkew <= medianTarget && maxSkew <= maxTarget ? "met" : "MISSED");
    std::printf("    levelled photos turned again: %d of %zu\n", m.levelMoved, m.skewErrors.size());
    std::printf("    IoU         median %.4f  min %.4f           target median >= 0.95: %s\n", medIou, minIou,
                medIou >= 0.95 ? "met" : "MISSED");
    std::printf("    photos with skew error > 0.5: %s\n", Names(m.skewMisses).c_str());
    std::printf("    photos with IoU < 0.95: %s\n", Names(m.iouMisses).c_str());
}

// Returns 1 when no photo could be read, so main stops before the speed run.
int RunQuality(const std::vector<PhotoFile>& photos) {
    // For both steps: the turn found, its error, the IoU of the trim and the time of straighten + trim.
    // level: the turn found on the photo turned by exactly -angle_deg, whose page is level (ideal 0).
    std::printf("%-9s %11s %8s | %-29s %7s | %-29s %7s\n", "", "", "", "whole degrees", "", "fine", "");
    std::printf("%-9s %11s %8s | %6s %7s %5s %6s %7s | %6s %7s %5s %6s %7s | %11s %-22s %-26s\n", "photo",
                "frame", "angle", "turn", "skewErr", "level", "IoU", "ms", "turn", "skewErr", "level", "IoU",
                "ms", "canvas", "fine box (l,t,r,b)", "true page bbox");
    ModeSummary whole, fine;
    std::vector<double> bestErrors;
    double worstMapping = 0;
    for (const PhotoFile& f : photos) {
        const Truth t = ReadTruth(f.json);
        RasterImage photo;
        if (!t.ok || !photo.Load(f.jpg.string(), kFormatJpeg)) {
            std::printf("%-9s cannot read the photo or its truth\n", f.id.c_str());
            continue;
        }
        // The worst corner distance over all photos is printed in the summary as a check on the
        // canvas mapping used for every IoU.
        worstMapping = std::max(worstMapping, MappingCheck(t));
        const ModeResult w = RunMode(photo, t, StraightenStep::WholeDegree);
        const ModeResult m = RunMode(photo, t, StraightenStep::Fine);
        whole.Add(f.id, w);
        fine.Add(f.id, m);
        // What rounding to the nearest whole degree would leave. For angle 2.3: round(-2.3) = -2,
        // error 0.3. This is a floor for the whole-degree mode.
        bestErrors.push_back(std::abs(std::round(-t.angle) + t.angle));
        char frame[32];
        std::snprintf(frame, sizeof frame, "%.0fx%.0f", t.width, t.height);
        std::printf(
            "%-9s %11s %8.3f | %6.2f %7.3f %5.2f %6.4f %7.1f | %6.2f %7.3f %5.2f %6.4f %7.1f | %11s %-22s "
            "%-26s\n",
            f.id.c_str(), frame, t.angle, w.turn, w.skewError, w.levelTurn, w.iou, w.ms, m.turn, m.skewError,
            m.levelTurn, m.iou, m.ms, m.canvas.c_str(), m.box.c_str(), m.truth.c_str());
    }
    if (bestErrors.empty()) {
        std::printf("no photos\n");
        return 1;
    }
    std::printf("\nsummary over %zu photos (canvas mapping checked against deskew_expanded: worst %.3f px)\n",
                bestErrors.size(), worstMapping);
    std::printf("  (the nearest whole degree would err by median %.3f, max %.3f)\n", Median(bestErrors),
                *std::max_element(bestErrors.begin(), bestErrors.end()));
    // The whole-degree step must reach a median of 0.5 and a maximum of 1.5 degrees; the fine step
    // must reach a median of 0.2 and a maximum of 0.5.
    PrintSummary("whole degrees (TAKE_PHOTOS_SET straightenStep = degree)", whole, 0.5, 1.5);
    PrintSummary("fine (the default)", fine, 0.2, 0.5);
    std::printf("\n");
    return 0;
}

// ---- speed ----

struct SpeedPhoto {
    // The raw file bytes feed the codec benchmark. The decoded image is copied by each
    // straightening benchmark, so no benchmark decodes except the codec one.
    std::vector<char> jpeg;
    RasterImage decoded;
};
// Set by main before any benchmark runs; every benchmark dereferences it.
SpeedPhoto* g_speed = nullptr;

// The copy is made with timing paused, so only Straighten and Trim in the default step are
// measured. main reports this as the fine step.
void BM_StraightenTrim(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage photo(g_speed->decoded);
        state.ResumeTiming();
        Straighten(photo);
        Trim(photo);
        benchmark::DoNotOptimize(photo.Bits());
    }
}

// What the fine step adds to the whole-degree straightening: its finer grey samples and its vote.
void BM_FineStep(benchmark::State& state) {
    BytePlane coarse;
    SampleGray(g_speed->decoded, coarse);
    const double turn = LevelingAngle(MeasureSkew(coarse));
    for (auto _ : state) {
        BytePlane fine;
        SampleGray(g_speed->decoded, FineSampleGridFor(g_speed->decoded.Width(), g_speed->decoded.Height()),
                   fine);
        benchmark::DoNotOptimize(FineTurn(fine, turn));
    }
}

void BM_StraightenTrimWhole(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage photo(g_speed->decoded);
        state.ResumeTiming();
        Straighten(photo, StraightenStep::WholeDegree);
        Trim(photo);
        benchmark::DoNotOptimize(photo.Bits());
    }
}

void BM_Straighten(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage photo(g_speed->decoded);
        state.ResumeTiming();
        Straighten(photo);
        benchmark::DoNotOptimize(photo.Bits());
    }
}

// The turn alone, by the angle Straighten finds for the speed photo.
void BM_Turn(benchmark::State& state) {
    RasterImage probe(g_speed->decoded);
    const double turn = Straighten(probe).turn;
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage photo(g_speed->decoded);
        state.ResumeTiming();
        photo.RotateByAngle(static_cast<float>(turn));
        benchmark::DoNotOptimize(photo.Bits());
    }
}

// Straightened once up front. Each iteration trims a fresh copy of the straightened photo, so only
// Trim is timed.
void BM_Trim(benchmark::State& state) {
    RasterImage straightened(g_speed->decoded);
    Straighten(straightened);
    for (auto _ : state) {
        state.PauseTiming();
        RasterImage photo(straightened);
        state.ResumeTiming();
        Trim(photo);
        benchmark::DoNotOptimize(photo.Bits());
    }
}

// fmemopen reads the kept bytes and open_memstream collects the encoded output in memory, so
// neither side touches the disk. The memstream buffer is freed only after fclose has finished it.
void BM_JpegDecodeEncode(benchmark::State& state) {
    for (auto _ : state) {
        std::FILE* in = fmemopen(g_speed->jpeg.data(), g_speed->jpeg.size(), "rb");
        char* outData = nullptr;
        size_t outSize = 0;
        std::FILE* out = open_memstream(&outData, &outSize);
        RasterImage photo;
        const bool ok = in && out && photo.Decode(in, kFormatJpeg) && photo.Encode(out, kFormatJpeg);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        std::free(outData);
        if (!ok) state.SkipWithError("JPEG decode or encode failed");
    }
}

// Keeps the median real and CPU time of each benchmark so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    struct Times {
        double real = 0, cpu = 0;
    };
    std::map<std::string, Times> medians;
    // Uses the default console options on a terminal and the tabular layout when output is
    // redirected.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name.substr(0, name.find('/'))] = {run.GetAdjustedRealTime(),
                                                           run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

// Arguments other than --photos DIR and --quality-only go on to the benchmark library. The quality
// table always runs first, and --quality-only stops right after it.
int main(int argc, char** argv) {
    fs::path dir = fs::path(VELLOC_TESTDATA_DIR) / "photos";
    bool qualityOnly = false;
    std::vector<char*> rest = {argv[0]};
    for (int k = 1; k < argc; ++k) {
        // A --photos with no value after it is passed on to the benchmark library unchanged.
        if (!std::strcmp(argv[k], "--photos") && k + 1 < argc)
            dir = argv[++k];
        else if (!std::strcmp(argv[k], "--quality-only"))
            qualityOnly = true;
        else
            rest.push_back(argv[k]);
    }
    const std::vector<PhotoFile> photos = FindPhotos(dir);
    if (photos.empty()) {
        std::fprintf(stderr, "photo_quality: no photo_NN.jpg with its .json in %s\n", dir.string().c_str());
        return 1;
    }
    if (RunQuality(photos) != 0) return 1;
    if (qualityOnly) return 0;

    // The speed photo: the first of the set in a 3264 x 2448 frame.
    SpeedPhoto speed;
    for (const PhotoFile& f : photos) {
        RasterImage img;
        // Takes the first photo, in id order, that decodes to 3264 x 2448. Its file is read again
        // as raw bytes for the codec benchmark.
        if (img.Load(f.jpg.string(), kFormatJpeg) && img.Width() == 3264 && img.Height() == 2448) {
            std::ifstream in(f.jpg, std::ios::binary);
            speed.jpeg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            speed.decoded = std::move(img);
            std::printf("speed photo: %s (3264 x 2448)\n", f.id.c_str());
            break;
        }
    }
    if (!speed.decoded.IsValid()) {
        std::fprintf(stderr, "photo_quality: no 3264 x 2448 photo for the speed run\n");
        return 1;
    }
    g_speed = &speed;
    // Five repetitions with aggregates only produce the median rows that RatioReporter keeps,
    // timed by the wall clock.
    for (auto* b :
         {benchmark::RegisterBenchmark("JpegDecodeEncode", BM_JpegDecodeEncode),
          benchmark::RegisterBenchmark("StraightenTrimWhole", BM_StraightenTrimWhole),
          benchmark::RegisterBenchmark("StraightenTrim", BM_StraightenTrim),
          benchmark::RegisterBenchmark("FineStep", BM_FineStep),
          benchmark::RegisterBenchmark("Straighten", BM_Straighten),
          benchmark::RegisterBenchmark("Turn", BM_Turn), benchmark::RegisterBenchmark("Trim", BM_Trim)})
        b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

    int benchArgc = static_cast<int>(rest.size());
    benchmark::Initialize(&benchArgc, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] gives zero times for a benchmark that did not run, for example one left out by
    // --benchmark_filter. The checks below keep the ratios from dividing by zero.
    const auto codec = reporter.medians["JpegDecodeEncode"];
    const auto ours = reporter.medians["StraightenTrim"];
    const auto whole = reporter.medians["StraightenTrimWhole"];
    const auto fineStep = reporter.medians["FineStep"];
    const auto straighten = reporter.medians["Straighten"];
    const auto trim = reporter.medians["Trim"];
    const auto turn = reporter.medians["Turn"];
    if (codec.real > 0 && codec.cpu > 0) {
        std::printf("\n%-28s %10s %10s\n", "median of 5 (ms)", "real", "cpu");
        std::printf("%-28s %10.1f %10.1f\n", "JPEG decode + encode", codec.real, codec.cpu);
        std::printf("%-28s %10.1f %10.1f\n", "straighten + trim, whole", whole.real, whole.cpu);
        std::printf("%-28s %10.1f %10.1f\n", "straighten + trim, fine", ours.real, ours.cpu);
        std::printf("%-28s %10.1f %10.1f\n", "  straighten alone", straighten.real, straighten.cpu);
        std::printf("%-28s %10.1f %10.1f\n", "    of which RotateByAngle", turn.real, turn.cpu);
        std::printf("%-28s %10.1f %10.1f\n", "  trim alone (turned photo)", trim.real, trim.cpu);
        // Met or missed is judged on real time only. The CPU ratio is printed alongside for
        // reference.
        std::printf("%-28s %10.3f %10.3f   target <= 0.75: %s\n", "fine / codec", ours.real / codec.real,
                    ours.cpu / codec.cpu, ours.real / codec.real <= 0.75 ? "met" : "MISSED");
        std::printf("%-28s %10.1f %10.1f\n", "  of which the fine step", fineStep.real, fineStep.cpu);
        if (whole.real > 0 && whole.cpu > 0) {
            // The fine step may add at most 10 % of the whole-degree straighten plus trim. The
            // complete fine run may take at most 1.10 times the whole-degree run.
            std::printf("%-28s %10.3f %10.3f   target <= 0.10: %s\n", "fine step / whole",
                        fineStep.real / whole.real, fineStep.cpu / whole.cpu,
                        fineStep.real / whole.real <= 0.10 ? "met" : "MISSED");
            std::printf("%-28s %10.3f %10.3f   target <= 1.10: %s\n", "fine / whole", ours.real / whole.real,
                        ours.cpu / whole.cpu, ours.real / whole.real <= 1.10 ? "met" : "MISSED");
            std::printf(
                "  (the turn itself costs more or less with the angle: whole and fine turn by different "
                "angles)\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}
