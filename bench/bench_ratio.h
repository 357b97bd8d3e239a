#pragma once
// A console reporter that keeps the time of each run, for the ratio tables the benchmarks print.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace velloc::bench {

// Console output as usual, and the real and CPU time of every run without error kept by benchmark name
// (e.g. "BM_Name/real_time") for the ratio table printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) {
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
                cpuTimes[r.benchmark_name()] = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

}  // namespace velloc::bench
