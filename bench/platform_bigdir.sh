#!/usr/bin/env bash
# Builds the platform benchmark against the platform sources (optimised) and runs it:
# a directory of 100,000 entries listed and resolved, and a walk over 80,000 files in
# 800 directories compared with GNU find over the same tree.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
work="$(mktemp -d "${TMPDIR:-/tmp}/korvex-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

binary="$work/platform_bigdir"
"${CXX:-g++}" -std=c++20 -O2 -DNDEBUG -I "$repo/src" "$here/platform_bigdir.cpp" \
    "$repo"/src/platform/*.cpp -o "$binary"

"$binary" bigdir "$work/data"
rm -rf "$work/data/BIG"

"$binary" tree "$work/data"
sync
# Warm the cache once, then time each three times.
find "$work/data/TREE" >/dev/null
# find -type f reads names only; the walk, like find -printf '%s %T@', also needs each
# file's size and date, so both figures are shown.
timed() {
    local label="$1"
    shift
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    printf '%s: %d.%03d s\n' "$label" $(((end - start) / 1000000000)) \
        $((((end - start) / 1000000) % 1000))
}
for run in 1 2 3; do
    timed "find -type f" find "$work/data/TREE" -type f
    timed "find -type f -printf size,date" find "$work/data/TREE" -type f -printf '%s %T@\n'
    "$binary" walk "$work/data"
done
