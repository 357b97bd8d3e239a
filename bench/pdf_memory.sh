#!/usr/bin/env bash
# Peak memory of velloc-cli pdf against the page count: the same 2000 x 1500 PNG page (made from a desk
# photo) exported as 50 and as 200 pages. Prints the peak resident size of each run and their ratio; the
# targets are 200 pages within 400 MB and a ratio near 1 (memory does not grow with the page count).
# Extra arguments go to velloc-cli pdf (for example --ocr --lang en).
# Usage: bench/pdf_memory.sh [PROGRAM_DIR [TESTDATA [PDF OPTIONS...]]]
set -euo pipefail
program=${1:-build/velloc}
testdata=${2:-../shared/testdata}
shift $(( $# > 2 ? 2 : $# ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program/velloc-cli" image "$testdata/photos/photo_01.jpg" "$work/page.png" --op resize=2000x1500 >/dev/null
mkdir "$work/pages"
for i in $(seq -w 1 200); do ln -s ../page.png "$work/pages/p$i.png"; done
peak() {  # pages -> peak resident kB
    local list=("$work"/pages/p*.png)
    /usr/bin/time -f %M -o "$work/rss" "$program/velloc-cli" pdf "$@" -o "$work/out.pdf" "${list[@]:0:$n}" \
        >/dev/null
    cat "$work/rss"
}
n=50; small=$(peak "$@")
n=200; large=$(peak "$@")
echo "pdf ${*:-(pictures only)}: 50 pages ${small} kB, 200 pages ${large} kB peak resident"
awk -v s="$small" -v l="$large" 'BEGIN { printf "ratio 200/50 pages: %.2f (target near 1); 200 pages: %.0f MB (target 400)\n", l / s, l / 1024 }'
