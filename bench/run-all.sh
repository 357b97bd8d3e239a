#!/usr/bin/env bash
# Builds and runs every benchmark and accuracy run, each printing its ratios against the peer it is
# measured with. Installs the benchmark-only packages (OpenCV) first. Results go to stdout; a summary of
# each program's closing lines is easiest read with: bench/run-all.sh 2>&1 | tee bench.log
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/install-deps.sh scripts/packages-bench.txt
cmake --preset dev >/dev/null
cmake --build --preset dev
build=build
testdata=../shared/testdata

run() { echo; echo "=== $*"; "$@"; }
run "$build/bench/image_ops_bench"
run "$build/bench/image_codecs_bench"
run "$build/bench/image_cli_bench" --cli "$build/velloc/velloc-cli" --photo "$testdata/photos/photo_01.jpg"
run "$build/bench/bench_thumbnails"
run "$build/bench/photo_quality" --photos "$testdata/photos"
run "$build/bench/ocr_speed_bench"
run "$build/bench/capture_road_bench"
run xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bench/live_view_bench"
run bench/pdf_memory.sh "$build/velloc" "$testdata"
run python3 bench/ocr_accuracy.py --program-dir "$build/velloc" --testdata "$testdata"
