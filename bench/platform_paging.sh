#!/usr/bin/env bash
# Paging a sorted catalog of a huge directory: 100 PageDowns over a directory of 100,000
# long names (every one shown through an alias) against the same over 10,000, each
# after a name-sorted F5 over that directory alone: the time from the screen dump of the
# first page to the dump after the last PageDown (the dumps are timed as they arrive
# through a FIFO), median of interleaved runs; the target is a ratio of at most 1.5
# between the sizes.
#
# Usage: bench/platform_paging.sh [KORVEX_BINARY]   (default: a Release build in
# build-bench/, made if missing). RUNS=N sets the runs per measurement (default 9).
# Not a test: it prints figures and the target they are held against.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-9}
source "$REPO/bench/common.sh"

choose_korvex "${1:-}" "$REPO/build-bench"
KORVEX=$(realpath "$KORVEX")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvex-paging-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

python3 - "$KORVEX" "$WORK" "$RUNS" <<'PYTHON'
import os, select, statistics, subprocess, sys, time

korvex, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
SIZES = (10_000, 100_000)
FIRST, LAST = b"@@ screen 1:", b"@@ screen 2:"


def make_directory(count):
    path = os.path.join(work, f"d{count}")
    os.makedirs(path)
    for i in range(count):
        open(os.path.join(path, f"long file name {i}.text"), "w").close()
    # Changed long ago, as a directory one browses usually is.
    os.utime(path, (1_600_000_000, 1_600_000_000))
    return path


def paging_seconds(directory):
    """Wall time from the dump of the first page to the dump after 100 PageDowns."""
    fifo = os.path.join(work, "dumps")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    keeper = os.open(fifo, os.O_WRONLY)  # no end of file between Korvex's dumps
    keys = 'A-F5 Enter "N" F5 wait snap PgDn*100 snap'
    process = subprocess.Popen(
        [korvex, "--drive", f"C:={directory}", "--keys-text", keys, "--screen-out", fifo],
        cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen, arrived = b"", {}
    while LAST not in arrived:
        if select.select([reader], [], [], 0.2)[0]:
            seen += os.read(reader, 1 << 16)
            now = time.monotonic()
            for mark in (FIRST, LAST):
                if mark not in arrived and mark in seen:
                    arrived[mark] = now
        elif process.poll() is not None:
            break
    process.wait()
    os.close(keeper)
    os.close(reader)
    if FIRST not in arrived or LAST not in arrived:
        sys.exit(f"no page dumps from korvex on {directory}")
    return arrived[LAST] - arrived[FIRST]


directories = {count: make_directory(count) for count in SIZES}
times = {count: [] for count in SIZES}
for count in SIZES:  # warm the cache
    paging_seconds(directories[count])
for _ in range(runs):
    for count in SIZES:
        times[count].append(paging_seconds(directories[count]))

medians = {count: statistics.median(times[count]) for count in SIZES}
for count in SIZES:
    print(f"100 PageDowns, {count:>7,} long names: {medians[count] * 1000:8.1f} ms "
          f"(median of {runs} interleaved runs)")
small, large = medians[SIZES[0]], medians[SIZES[1]]
print(f"ratio 100,000 / 10,000: {large / small:.2f}   (target <= 1.5)")
PYTHON
