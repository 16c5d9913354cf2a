#!/usr/bin/env bash
# Viewer benchmark: a 100 MB text file opened in the viewer and moved to its End and
# back Home, paged back from the End, and searched through for a string no line
# holds, in both buffer sizes. Each figure is the
# median time of a key script run minus the run that only opens and leaves the file,
# so it is the time of the keys themselves (the open counts the lines once).
#
# Usage: bench/viewer_large_file.sh [KORVEX_BINARY]   (default: a Release build in
# build-bench-content/, made if missing). RUNS=N sets the runs per figure (default 5).
# Not a test: it prints figures.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
source "$REPO/bench/common.sh"
WORK=$BENCH_WORK/viewer

choose_korvex "${1:-}" "$REPO/build-bench-content"

mkdir -p "$WORK"
if [ ! -f "$WORK/BIG.TXT" ]; then
    python3 - "$WORK/BIG.TXT" <<'EOF'
import sys
with open(sys.argv[1], "w") as f:
    line = 0
    written = 0
    while written < 100 * 1024 * 1024:
        line += 1
        text = "line %08d of the large file, with some words to show\n" % line
        f.write(text)
        written += len(text)
EOF
fi

exec python3 - "$KORVEX" "$WORK" "$RUNS" <<'EOF'
import os, statistics, subprocess, sys, time

korvex, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.chdir(work)


def settings(digit):
    with open("KORVEX.INI", "wb") as f:
        f.write(b"BS=%s\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n" % digit)
        for n in range(10):
            f.write(b"ED%d=%-53s\r\n" % (n, b"DBASE" if n == 2 else b""))
        f.write(b" " * 20)


def timed(keys):
    samples = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([korvex, "--drive", "C:=" + work, "--keys-text", keys, "--", "BIG.TXT"],
                       check=True, capture_output=True)
        samples.append(time.perf_counter() - start)
    return statistics.median(samples)


size = os.path.getsize("BIG.TXT")
print("file: %s, %d bytes; runs per figure: %d, warm cache, median\n" % ("BIG.TXT", size, runs))
for digit, name in ((b"1", "8K buffer"), (b"0", "32K buffer")):
    settings(digit)
    base = timed("wait Enter Esc Esc Esc")
    end = timed("wait Enter End Esc Esc Esc")
    home = timed("wait Enter End Home Esc Esc Esc")
    back = timed("wait Enter End PgUp*1000 Esc Esc Esc")
    find = timed('wait Enter "\\" "absent" Enter Enter Enter Enter Enter Esc Esc Esc')
    print(name)
    print("  open (line count) and leave %.3f s" % base)
    print("  End %.3f s, Home after End %.3f s, 1,000 PageUp from the End %.3f s"
          % (end - base, home - end, back - end))
    print("  a find string held by no line, searched from line 1 to the End %.3f s"
          % (find - base))
EOF
