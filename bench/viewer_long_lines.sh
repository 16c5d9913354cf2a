#!/usr/bin/env bash
# Viewer benchmark: files whose lines have no end. Three files of 1 GB: zero bytes only
# (a sparse file, as `truncate -s 1G` makes it), 30 short lines followed by 1 GB of zero
# bytes and a last line, and, to compare with, 80-character lines. For each: the time
# to open the file in the viewer and leave it, and the time a key takes (a key script
# of 200 of that key, less the open, divided by 200), for Down, PageDown, PageUp, Up, End,
# Home, Right and Tab.
#
# Usage: bench/viewer_long_lines.sh [KORVEX_BINARY [OTHER_BINARY]]   (default: a Release
# build in build-bench-content/, made if missing). With OTHER_BINARY (say, a build of
# an older commit) its open and one key of each are timed in the same rounds; a key of
# an old build may take seconds, so it runs once per script there. RUNS=N sets the
# rounds (default 5). Not a test: it prints figures.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
source "$REPO/bench/common.sh"
WORK=$BENCH_WORK/viewer-long

choose_korvex "${1:-}" "$REPO/build-bench-content"
OTHER=${2:-}

mkdir -p "$WORK"
[ -f "$WORK/ZERO.TXT" ] || truncate -s 1G "$WORK/ZERO.TXT"
if [ ! -f "$WORK/MIXED.TXT" ]; then
    python3 - "$WORK/MIXED.TXT" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for i in range(1, 31):
        f.write(b"line %d\n" % i)
    f.seek(f.tell() + (1 << 30))
    f.write(b"\nthe end\n")
PY
fi
if [ ! -f "$WORK/LINES.TXT" ]; then
    python3 - "$WORK/LINES.TXT" <<'PY'
import sys
block = (b"x" * 79 + b"\n") * 65536
with open(sys.argv[1], "wb") as f:
    for _ in range((1 << 30) // len(block)):
        f.write(block)
PY
fi

exec python3 - "$KORVEX" "$OTHER" "$WORK" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, time

korvex, other, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
os.chdir(work)
files = ["ZERO.TXT", "MIXED.TXT", "LINES.TXT"]
keys = ["Down", "PgDn", "PgUp", "Up", "End", "Home", "Right", "Tab"]
REPEAT = 200


def script(key, count):
    # Down and Up from the End page, so that they move; the others from the top.
    lead = "End " if key in ("Up", "PgUp") else ""
    body = " ".join([key] * count)
    return "wait Enter %s%s Esc Esc Esc" % (lead, body)


def run(binary, name, keys_text):
    start = time.perf_counter()
    subprocess.run([binary, "--drive", "C:=" + work, "--keys-text", keys_text, "--", name],
                   check=True, capture_output=True)
    return time.perf_counter() - start


# Every figure's samples, taken round by round so that noise falls on all alike.
samples = {}
jobs = []
for name in files:
    jobs.append((korvex, name, "open", "wait Enter Esc Esc Esc"))
    jobs.append((korvex, name, "End", "wait Enter End Esc Esc Esc"))
    for key in keys:
        jobs.append((korvex, name, key, script(key, REPEAT)))
    if other:
        jobs.append((other, name, "open", "wait Enter Esc Esc Esc"))
        jobs.append((other, name, "End", "wait Enter End Esc Esc Esc"))
        for key in keys:
            jobs.append((other, name, key, script(key, 1)))
for name in files:  # the files into the page cache
    run(korvex, name, "wait Enter Esc Esc Esc")
for _ in range(runs):
    for binary, name, what, text in jobs:
        samples.setdefault((binary, name, what), []).append(run(binary, name, text))

median = {k: statistics.median(v) for k, v in samples.items()}
print("rounds: %d, warm cache, median seconds\n" % runs)
for binary, label, count in ((korvex, "this build", REPEAT), (other, "other build", 1)):
    if not binary:
        continue
    print("%s: %s" % (label, binary))
    for name in files:
        base = median[(binary, name, "open")]
        before_moves = {k: median[(binary, name, "End")] if k in ("Up", "PgUp") else base
                        for k in keys}
        per_key = ["%s %.2f ms" % (k, 1000 * max(0.0, median[(binary, name, k)] - before_moves[k])
                                   / count) for k in keys]
        print("  %-10s open %.3f s; per key: %s" % (name, base, ", ".join(per_key)))
    print("  open ZERO / open LINES: %.2f" % (median[(binary, "ZERO.TXT", "open")]
                                              / median[(binary, "LINES.TXT", "open")]))
PY
