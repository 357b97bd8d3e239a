#!/usr/bin/env bash
# Fills fuzz/corpus/{bmp,jpeg,png,tiff,detect} with seeds: the conformance suites from the shared test
# data (when present) and the pictures fuzz_seed_writer generates. Run after building the fuzz preset.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-$here/../build-fuzz}"
corpus="$here/corpus"
suites="$here/../../shared/testdata/conformance"
mkdir -p "$corpus"/{bmp,jpeg,png,tiff,detect}
if [ -d "$suites" ]; then
  cp "$suites"/bmpsuite/*/*.bmp "$corpus/bmp/"
  cp "$suites"/pngsuite/png/*.png "$corpus/png/"
fi
"$build/fuzz/fuzz_seed_writer" "$corpus"
for f in bmp jpeg png tiff; do cp "$corpus/$f"/* "$corpus/detect/"; done
echo "seeds: $(find "$corpus" -type f | wc -l) files in $corpus"
