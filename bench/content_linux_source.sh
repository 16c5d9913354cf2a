#!/usr/bin/env bash
# Content search benchmark over the Linux source tree: `korvex --print` over *.C with
# the string "mutex" as a whole word (ignore case off, then on), typed into the menu
# through --keys-text, against `grep -rl -w` and `rg -j1 -l -w` over *.c, median of
# several runs; a check that Korvex selects the same files as a grep -P search with
# Korvex's own word boundaries (letters and digits only: the underscore is a
# boundary), any difference explained by a rule (not text, Ctrl-Z, high bit); and a
# skip-spaces search ("struct mutex") against the same string without skip spaces.
#
# Usage: bench/content_linux_source.sh [KORVEX_BINARY]   (default: a Release build in
# build-bench-content/, made if missing). RUNS=N sets the runs per figure (default 5).
# The tree is the one bench/walk_linux_source.sh unpacks under /tmp/korvex-bench.
# Not a test: it prints figures and the targets they are held against.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
source "$REPO/bench/common.sh"

missing=()
command -v rg >/dev/null || missing+=(ripgrep)
prepare_linux_source "${missing[@]}"

choose_korvex "${1:-}" "$REPO/build-bench-content"

exec env LC_ALL=C PYTHONPATH="$REPO/bench" python3 - "$KORVEX" "$LINUX_TREE" "$RUNS" <<'EOF'
import os, re, statistics, subprocess, sys, time

from catalog import catalog_files, unsearched_reasons

korvex_binary, tree, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.chdir(tree)

VALID = re.compile(r"^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$")


def timed(command):
    samples, out = [], b""
    for _ in range(runs):
        start = time.perf_counter()
        run = subprocess.run(command, capture_output=True)
        samples.append(time.perf_counter() - start)
        if run.returncode not in (0, 1):
            sys.exit("failed: %s\n%s" % (" ".join(command), run.stderr.decode()))
        out = run.stdout
    return statistics.median(samples), out.decode("latin-1")


def menu_keys(text, word, ignore_case, skip_spaces):
    # Directories, Files, Exclude, then string #1 and its three single-letter answers.
    return ('C-T "C:\\<Y>" Down C-T "*.C" Down Down "%s" Down "%s" "%s" "%s" F5 wait Esc Esc'
            % (text, word, "Y" if ignore_case else "N", "Y" if skip_spaces else "N"))


def korvex_files(output):
    """Host-style (directory, 8.3 name) of the files in a --print catalog."""
    return {(d.replace("\\", "/"), n) for d, n in catalog_files(output)}


def host_to_dos(path):
    rel = os.path.relpath(path, ".")
    parts = rel.split("/")
    return ("/".join(parts[:-1]).upper(), parts[-1].upper())


def in_reach(path):
    """A file a walk visits and whose path reads the same in 8.3 form: no hidden or
    long-named component, its directory within the 64-character DOS path."""
    parts = os.path.relpath(path, ".").split("/")
    if any(p.startswith(".") for p in parts[:-1]):
        return False
    return all(VALID.match(p.upper()) for p in parts) and len("\\".join(parts[:-1])) <= 64


def host_index():
    """(DOS directory, DOS name) -> host path for every *.c file within reach."""
    index = {}
    for top, dirs, files in os.walk("."):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            path = os.path.join(top, f)
            if f.lower().endswith(".c") and in_reach(path):
                index[host_to_dos(path)] = path
    return index


def explain(path, needle):
    data = open(path, "rb").read()
    reasons = unsearched_reasons(data)
    if any(b >= 0x80 for b in data):
        reasons.append("high-bit bytes compared on 7 bits")
    return ", ".join(reasons) or "UNEXPLAINED"


def compare(title, kcommand, references, selection, needle):
    t_korvex, out = timed(kcommand)
    selected = korvex_files(out)
    print(title)
    line = "  korvex %.3f s" % t_korvex
    for name, command in references:
        t, _ = timed(command)
        line += ", %s %.3f s (korvex/%s %.2f)" % (name, t, name, t_korvex / t)
    print(line + "; target: no slower than grep -rl")
    _, listed = timed(selection)
    expected = {host_to_dos(p) for p in listed.splitlines() if in_reach(p)}
    reachable = {f for f in selected if f in HOST}
    print("  selected: korvex %d files, grep -P %d files (8.3 names within reach)"
          % (len(reachable), len(expected)))
    only_korvex = sorted(reachable - expected)
    only_grep = sorted(expected - reachable)
    for d, n in only_korvex[:10]:
        print("    only korvex: %s/%s: %s" % (d, n, explain(HOST[(d, n)], needle)))
    for d, n in only_grep[:10]:
        host = [p for p in listed.splitlines() if host_to_dos(p) == (d, n)]
        print("    only grep:   %s/%s: %s" % (d, n, explain(host[0], needle) if host else "?"))
    if not only_korvex and not only_grep:
        print("  same selection")
    return t_korvex


def korvex(keys):
    return [korvex_binary, "--drive", "C:=" + tree, "--print", "--keys-text", keys]


HOST = host_index()
BOUNDED = r"(?<![A-Za-z0-9])mutex(?![A-Za-z0-9])"
print("tree: %s, runs per figure: %d, warm cache, median\n" % (tree, runs))
subprocess.run(["grep", "-rl", "-w", "--include=*.c", "mutex", "."], capture_output=True)
walk_only, _ = timed([korvex_binary, "--drive", "C:=" + tree, "--print", "--", "Y", "*.C"])
print("the walk alone (no search string): korvex %.3f s\n" % walk_only)

compare("mutex, whole word, exact case",
        korvex(menu_keys("mutex", "W", False, False)),
        [("grep", ["grep", "-rl", "-w", "--include=*.c", "mutex", "."]),
         ("rg", ["rg", "-j1", "-l", "-w", "-g", "*.c", "mutex", "."])],
        ["grep", "-rlP", "--include=*.[cC]", BOUNDED, "."], "mutex")
compare("mutex, whole word, ignore case",
        korvex(menu_keys("mutex", "W", True, False)),
        [("grep", ["grep", "-rli", "-w", "--include=*.c", "mutex", "."]),
         ("rg", ["rg", "-j1", "-l", "-i", "-w", "-g", "*.c", "mutex", "."])],
        ["grep", "-rliP", "--include=*.[cC]", BOUNDED, "."], "mutex")

plain = compare("struct mutex, contains, exact case",
                korvex(menu_keys("struct mutex", "C", False, False)),
                [("grep", ["grep", "-rlF", "--include=*.c", "struct mutex", "."])],
                ["grep", "-rlF", "--include=*.[cC]", "struct mutex", "."], "struct mutex")
skipping = compare("struct mutex, contains, exact case, skip spaces",
                   korvex(menu_keys("struct mutex", "C", False, True)),
                   [("grep -z", ["grep", "-rlzP", "--include=*.c", r"struct[ \t\r\n]*mutex",
                                 "."])],
                   ["grep", "-rlzP", "--include=*.[cC]", r"struct[ \t\r\n]*mutex", "."],
                   "struct mutex")
print("\nskip spaces / plain: %.2f (target <= 2)" % (skipping / plain))
EOF
