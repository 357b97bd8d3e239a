/*
 * Splits row ranges across a process-wide thread count; the calling thread takes the first band,
 * helper threads the rest.
 */
#include "row_bands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace velloc {
namespace {

// hardware_concurrency may report 0, which the clamp raises to 1; it is capped at 4.
int DefaultThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 4u));
}

std::atomic<int>& Threads() {
    static std::atomic<int> threads{DefaultThreads()};
    return threads;
}

}  // namespace

void SetOperationThreads(int threads) {
    Threads().store(std::max(1, threads));
}
int OperationThreads() {
    return Threads().load();
}

bool ForEachRowBand(int rows, int minRowsPerBand, const std::function<bool(int, int)>& work) {
    // For 1000 rows, a minimum of 100 and 4 threads, 10 clamps to 4 bands starting at 0, 250, 500
    // and 750.
    const int bands = std::clamp(rows / std::max(1, minRowsPerBand), 1, OperationThreads());
    if (bands <= 1) return work(0, rows);
    // char, not bool, so each thread writes its own byte, since vector<bool> packs bits and
    // concurrent writes would race.
    std::vector<char> ok(static_cast<size_t>(bands), 0);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    auto bandStart = [&](int b) { return static_cast<int>(int64_t{rows} * b / bands); };
    for (int b = 1; b < bands; ++b)
        helpers.emplace_back([&, b] { ok[b] = work(bandStart(b), bandStart(b + 1)); });
    ok[0] = work(0, bandStart(1));
    for (auto& t : helpers)
        t.join();
    return std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; });
}

}  // namespace velloc
