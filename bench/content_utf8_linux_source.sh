#!/usr/bin/env bash
# Content search over the Linux source tree, this build against an earlier one (BASE, by
# default c649d8c, the last commit before search strings could hold characters from 0x80
# up): `korvex --print` over *.C with ASCII strings typed into the menu, the two binaries
# run alternately (their order swapped every round), median of RUNS rounds each, the
# ratio of the medians, and a check that both select the same files. Then one search for
# a string with an accented letter ("Rémi", ignore case) against the same string without
# its accent ("Remi"), run alternately the same way, with the files each selects.
#
# Usage: bench/content_utf8_linux_source.sh [KORVEX_BINARY [BASE_BINARY]]
# Without binaries: a Release build of this tree in build-bench-content/ and one of BASE
# under /tmp/korvex-bench/base-BASE, each made if missing. RUNS=N (default 7).
# Not a test: it prints figures.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-7}
BASE=${BASE:-c649d8c}
source "$REPO/bench/common.sh"

prepare_linux_source
choose_korvex "${1:-}" "$REPO/build-bench-content"

BASE_KORVEX=${2:-}
if [ -z "$BASE_KORVEX" ]; then
    base_dir=$BENCH_WORK/base-$BASE
    if [ ! -x "$base_dir/build/korvex" ]; then
        mkdir -p "$base_dir/src"
        git -C "$REPO" archive "$BASE" | tar -x -C "$base_dir/src"
        cmake -S "$base_dir/src" -B "$base_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF >/dev/null
        ninja -C "$base_dir/build" korvex >/dev/null
    fi
    BASE_KORVEX=$base_dir/build/korvex
fi

exec env LC_ALL=C.UTF-8 python3 - "$KORVEX" "$BASE_KORVEX" "$LINUX_TREE" "$RUNS" <<'EOF'
import re, statistics, subprocess, sys, time

korvex, base, tree, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])


def menu_keys(text, word, ignore_case, skip_spaces):
    # Directories, Files, Exclude, then string #1 and its three single-letter answers.
    return ('C-T "C:\\<Y>" Down C-T "*.C" Down Down "%s" Down "%s" "%s" "%s" F5 wait Esc Esc'
            % (text, word, "Y" if ignore_case else "N", "Y" if skip_spaces else "N"))


def run(binary, keys):
    start = time.perf_counter()
    done = subprocess.run([binary, "--drive", "C:=" + tree, "--print", "--keys-text", keys],
                          capture_output=True, cwd=tree)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (binary, done.stderr.decode()))
    # The free space of the disk changes while others write: it is no part of the answer.
    lines = [l for l in done.stdout.decode("utf-8", "replace").splitlines()
             if not l.rstrip().endswith("bytes free")]
    return elapsed, lines


def files_of(lines):
    return sum(1 for l in lines if re.match(r"^   (\S+) +(\S*) +[\d,]+  ", l))


def alternate(first, second):
    """Runs two (binary, keys) pairs alternately; medians, outputs of the last round."""
    times = ([], [])
    outputs = [None, None]
    for round_number in range(runs):
        order = (0, 1) if round_number % 2 == 0 else (1, 0)
        for which in order:
            binary, keys = (first, second)[which]
            elapsed, lines = run(binary, keys)
            times[which].append(elapsed)
            outputs[which] = lines
    return statistics.median(times[0]), statistics.median(times[1]), outputs


print("tree: %s, %d rounds, each binary once per round in swapped order, warm cache, median"
      % (tree, runs))
print("this build: %s\nbase build: %s\n" % (korvex, base))
run(korvex, menu_keys("mutex", "W", False, False))  # warms the cache

for title, keys in [
        ("mutex, whole word, exact case", menu_keys("mutex", "W", False, False)),
        ("mutex, whole word, ignore case", menu_keys("mutex", "W", True, False)),
        ("struct mutex, contains, exact case, skip spaces",
         menu_keys("struct mutex", "C", False, True))]:
    new, old, (new_out, old_out) = alternate((korvex, keys), (base, keys))
    same = "same catalog" if new_out == old_out else "CATALOGS DIFFER"
    print("%s\n  this %.3f s, base %.3f s, this/base %.3f; %d files, %s"
          % (title, new, old, new / old, files_of(new_out), same))

wide, plain, (wide_out, plain_out) = alternate(
    (korvex, menu_keys("Rémi", "C", True, False)), (korvex, menu_keys("Remi", "C", True, False)))
print("Rémi (UTF-8 é) against Remi, contains, ignore case, this build\n"
      "  Rémi %.3f s (%d files), Remi %.3f s (%d files), Rémi/Remi %.3f"
      % (wide, files_of(wide_out), plain, files_of(plain_out), wide / plain))
EOF
