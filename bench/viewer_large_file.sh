#!/usr/bin/env bash
# Viewer benchmark: a 100 MB text file of ASCII lines and one of UTF-8 lines (accented
# letters, a dash, Japanese) opened in the viewer, in both buffer sizes: the open (the
# line count) and leave, End, Home after End, 1,000 PageUp from the End, 20,000 PageDown
# from the top, and a find string held by no line searched from line 1 to the End. Each
# key figure is the median time of its key script less the median of the run that only
# opens and leaves the file. `wc -l` on the same file is timed in the same rounds, as
# the floor an open may approach.
#
# Usage: bench/viewer_large_file.sh [KORVEX_BINARY [OTHER_BINARY]]   (default: a Release
# build in build-bench-content/, made if missing). With OTHER_BINARY (say, a build of
# an older commit) every figure is taken for both, interleaved, with the ratio. RUNS=N
# sets the rounds (default 5). Not a test: it prints figures.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
source "$REPO/bench/common.sh"
WORK=$BENCH_WORK/viewer

choose_korvex "${1:-}" "$REPO/build-bench-content"
OTHER=${2:-}

mkdir -p "$WORK"
python3 - "$WORK" <<'PY'
import os, sys
work = sys.argv[1]
texts = {
    "BIG.TXT": "line %08d of the large file, with some words to show\n",
    "UTF8.TXT": "Zeile %08d: Grüße aus Köln — naïve café, 日本語のテキスト\n",
}
for name, pattern in texts.items():
    path = os.path.join(work, name)
    if os.path.exists(path):
        continue
    with open(path, "w", encoding="utf-8") as f:
        line = written = 0
        while written < 100 * 1024 * 1024:
            line += 1
            text = (pattern % line).encode("utf-8")
            f.write(pattern % line)
            written += len(text)
PY

exec python3 - "$KORVEX" "$OTHER" "$WORK" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, time

korvex, other, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
os.chdir(work)
binaries = [b for b in (korvex, other) if b]
files = ["BIG.TXT", "UTF8.TXT"]
sizes = ((b"1", "8K buffer"), (b"0", "32K buffer"))
scripts = {
    "open": "wait Enter Esc Esc Esc",
    "End": "wait Enter End Esc Esc Esc",
    "Home": "wait Enter End Home Esc Esc Esc",
    "PgUp": "wait Enter End PgUp*1000 Esc Esc Esc",
    "PgDn": "wait Enter PgDn*20000 Esc Esc Esc",
    "find": 'wait Enter "\\\\" "absent" Enter Enter Enter Enter Enter Esc Esc Esc',
}


def settings(digit):
    with open("KORVEX.INI", "wb") as f:
        f.write(b"BS=%s\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n" % digit)
        for n in range(10):
            f.write(b"ED%d=%-53s\r\n" % (n, b"DBASE" if n == 2 else b""))
        f.write(b" " * 20)


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, capture_output=True)
    return time.perf_counter() - start


samples = {}
for name in files:  # into the page cache
    timed(["wc", "-l", name])
for _ in range(runs):
    for name in files:
        samples.setdefault(("wc", name), []).append(timed(["wc", "-l", name]))
        for digit, size in sizes:
            settings(digit)
            for what, keys in scripts.items():
                for binary in binaries:
                    command = [binary, "--drive", "C:=" + work, "--keys-text", keys, "--", name]
                    samples.setdefault((binary, name, size, what), []).append(timed(command))
m = {k: statistics.median(v) for k, v in samples.items()}


def figure(binary, name, size, what):
    if what == "open":
        return m[(binary, name, size, "open")]
    before = "End" if what in ("Home", "PgUp") else "open"
    return m[(binary, name, size, what)] - m[(binary, name, size, before)]


print("rounds: %d, warm cache, median seconds; this build %s%s\n"
      % (runs, korvex, (", other build " + other) if other else ""))
labels = {"open": "open and leave", "End": "End", "Home": "Home after End",
          "PgUp": "1,000 PageUp from the End", "PgDn": "20,000 PageDown from the top",
          "find": "find string in no line, line 1 to the End"}
for name in files:
    print("%s (%d bytes): wc -l %.3f s" % (name, os.path.getsize(name), m[("wc", name)]))
    for _, size in sizes:
        print("  " + size)
        for what in scripts:
            mine = figure(korvex, name, size, what)
            text = "    %-42s %.3f s" % (labels[what], mine)
            if what == "open":
                text += "  (%.2fx wc -l)" % (mine / m[("wc", name)])
            if other:
                theirs = figure(other, name, size, what)
                text += "   other %.3f s, this/other %.2f" % (theirs, mine / theirs if theirs > 0 else float("nan"))
            print(text)
PY
