#pragma once

#include <functional>

namespace velloc {

// How many threads the long image operations may split their rows over. The default is the number of
// processors (at most 4); benchmarks that compare with single-threaded peers set 1. Any thread may call.
void SetOperationThreads(int threads);
int OperationThreads();

// Runs work(first, last) over [0, rows) split into contiguous bands, one per thread, and waits for all.
// Small jobs (fewer than minRowsPerBand rows per band) run on the calling thread alone. Returns false when
// any band returned false. work must only touch its own rows.
bool ForEachRowBand(int rows, int minRowsPerBand, const std::function<bool(int first, int last)>& work);

}  // namespace velloc
