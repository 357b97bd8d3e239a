// Pages per minute of a batch of ten pages of one language: velloc-cli ocr on all ten in one process
// (the engine is started once per worker and reused; one worker, then two, each recognition on one thread)
// against the tesseract command line, one single-threaded process per page. Prints the ratio ours / command
// line (target: at least 1.3), by the wall clock and by the processor time the processes used.
//
//   ocr_speed_bench [--lang en|zh|ja|west] [--testdata DIR] [--benchmark_* options]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* ours;
    const char* theirs;
    const char* suffixes[2];
};
const Language kLanguages[] = {
    {"en", "eng", {"_eng.png", nullptr}},
    {"zh", "chi_sim+chi_tra", {"_chi_sim.png", "_chi_tra.png"}},
    {"ja", "jpn", {"_jpn.png", nullptr}},
    {"west", "eng+por", {"_por.png", "_eng.png"}},
};

const Language* language = &kLanguages[0];
std::string testdata = VELLOC_TESTDATA_DIR;
std::vector<std::string> pages;
struct Measure {
    double wall = 0;  // seconds
    double cpu = 0;   // processor seconds of the processes
};
std::map<int64_t, Measure> ours;  // by number of workers
Measure theirs;

// Processor time used by finished child processes so far (user + system), in seconds. On a shared machine
// it is steadier than the wall clock.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The set's clean pages of the language, repeated until there are ten.
bool CollectPages() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(testdata + "text")) {
        const std::string name = entry.path().filename().string();
        for (const char* suffix : language->suffixes)
            if (suffix && name.size() > std::strlen(suffix) &&
                name.compare(name.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
                found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    for (size_t i = 0; !found.empty() && pages.size() < 10; ++i)
        pages.push_back(found[i % found.size()]);
    return pages.size() == 10;
}

void Run(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

// state.range(0): velloc-cli's workers (--jobs); 1 measures the engine's reuse alone.
void BM_VellocCliBatch(benchmark::State& state) {
    std::string command = Quote(std::string(VELLOC_PROGRAM_DIR) + "velloc-cli") + " ocr --jobs " +
                          std::to_string(state.range(0)) + " --lang " + language->ours;
    for (const auto& page : pages)
        command += " " + Quote(page);
    command += " > /dev/null";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ChildrenCpuSeconds();
        Run(state, command);
        Measure& m = ours[state.range(0)];
        m.cpu = ChildrenCpuSeconds() - cpu;
        m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(m.wall);
        state.counters["pages_per_minute"] = 600.0 / m.wall;
        state.counters["cpu_s"] = m.cpu;
    }
}

void BM_TesseractCommandLine(benchmark::State& state) {
    const std::string tessdata = std::string(VELLOC_PROGRAM_DIR) + "ocr/data";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ChildrenCpuSeconds();
        for (const auto& page : pages)
            Run(state, "OMP_THREAD_LIMIT=1 tesseract " + Quote(page) + " - -l " + language->theirs +
                           " --tessdata-dir " + Quote(tessdata) + " > /dev/null 2>&1");
        theirs.cpu = ChildrenCpuSeconds() - cpu;
        theirs.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(theirs.wall);
        state.counters["pages_per_minute"] = 600.0 / theirs.wall;
        state.counters["cpu_s"] = theirs.cpu;
    }
}

BENCHMARK(BM_VellocCliBatch)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TesseractCommandLine)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lang" && i + 1 < argc) {
            const std::string name = argv[++i];
            language = nullptr;
            for (const auto& l : kLanguages)
                if (name == l.ours) language = &l;
            if (!language) return std::fprintf(stderr, "unknown language %s\n", name.c_str()), 2;
        } else if (a == "--testdata" && i + 1 < argc) {
            testdata = std::string(argv[++i]) + "/";
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!CollectPages())
        return std::fprintf(stderr, "no pages of that language in %stext\n", testdata.c_str()), 2;
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [jobs, m] : ours) {
        if (m.wall <= 0 || theirs.wall <= 0) continue;
        std::printf(
            "velloc-cli --jobs %lld: %.1f pages per minute against %.1f, ratio %.2f; "
            "%.1f pages per processor minute against %.1f, ratio %.2f\n",
            static_cast<long long>(jobs), 600.0 / m.wall, 600.0 / theirs.wall, theirs.wall / m.wall,
            600.0 / m.cpu, 600.0 / theirs.cpu, theirs.cpu / m.cpu);
    }
    std::printf(
        "target: ratio >= 1.3 against the tesseract command line (one process per page, one thread)\n");
    return 0;
}
