#!/usr/bin/env bash
# Korvex against the tools its users have, on the Linux source tree, interleaved in one
# run: Korvex with its default jobs and with --jobs 1; for the name walk
# (`--print -- Y *.C`) fdfind -u -t f -e c (its default threads and -j1),
# bfs -S dfs -s and plain find; for the three content searches ("mutex" whole word,
# "struct mutex" contained, "struct mutex" skipping spaces, exact case, typed into the
# menu through --keys-text) rg -l (its default threads and -j1) and grep -rl. Each
# round runs every command of a search once, in a rotating order; the figures are the
# medians, each Korvex figure divided by each peer's. Every search also compares what
# was selected: the counts, and the files only one side lists, each with the rule that
# explains it (a hidden directory; a path whose 8.3 form Korvex cannot reach, its
# directory deeper than 64 characters; the underscore, a word boundary for Korvex and
# not for -w; not text, Ctrl-Z).
#
# Then a scaling run: trees of 10k, 100k and 1M files (hard links to one file, 1,000 to
# a directory) walked with `--print -- Y *.*`, default jobs and --jobs 1: µs per file
# and peak RSS.
#
# Usage: bench/compare_peers.sh [KORVEX_BINARY]   (default: a Release build in
# build-bench-peers/, made if missing). ROUNDS=N (default 7); SCALE=0 leaves out the
# scaling run, SCALE=only runs nothing else. BASELINE=BINARY adds an older Korvex, with
# its default jobs ("korvex before") and --jobs 1, for the one-thread walk against what it
# was. Not a test: it prints figures and the targets they are held against.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
ROUNDS=${ROUNDS:-7}
SCALE=${SCALE:-1}
source "$REPO/bench/common.sh"

missing=()
command -v rg >/dev/null || missing+=(ripgrep)
command -v fdfind >/dev/null || missing+=(fd-find)
command -v bfs >/dev/null || missing+=(bfs)
prepare_linux_source "${missing[@]}"

choose_korvex "${1:-}" "$REPO/build-bench-peers"

exec env LC_ALL=C PYTHONPATH="$REPO/bench" python3 - "$KORVEX" "$LINUX_TREE" "$ROUNDS" \
    "$SCALE" "$BENCH_WORK" "${BASELINE:-}" <<'EOF'
import os, re, statistics, subprocess, sys, time

from catalog import catalog_files, unsearched_reasons

korvex, tree, rounds, scale, work = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
baseline = sys.argv[6]
os.chdir(tree)
VALID = re.compile(r"^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$")


def run(command):
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True)
    took = time.perf_counter() - start
    if done.returncode not in (0, 1):
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode()))
    return took, done.stdout.decode("latin-1")


def interleaved(commands):
    """name -> (median seconds, output of the last run)."""
    samples = {name: [] for name, _ in commands}
    outputs = {}
    for r in range(rounds):
        turn = commands[r % len(commands):] + commands[:r % len(commands)]
        for name, command in turn:
            took, outputs[name] = run(command)
            samples[name].append(took)
    return {name: (statistics.median(samples[name]), outputs[name]) for name, _ in commands}


def dos_form(path):
    parts = os.path.normpath(path).lstrip("./").split("/")
    return ("\\".join(parts[:-1]).upper(), parts[-1].upper())


def reason(path, needle=None):
    parts = os.path.normpath(path).split("/")
    if any(p.startswith(".") for p in parts[:-1] if p != "."):
        return "under a hidden directory"
    if not all(VALID.match(p.upper()) for p in parts if p != "."):
        return "a long name: listed by its 8.3 alias"
    if len("\\".join(p for p in parts[:-1] if p != ".")) > 64:
        return "directory deeper than 64 characters"
    if needle is None:
        return "?"
    data = open(path, "rb").read()
    found = unsearched_reasons(data)
    if needle == "mutex" and re.search(rb"(?<![A-Za-z0-9])mutex(?![A-Za-z0-9])", data) \
            and not re.search(rb"\bmutex\b", data):
        found.append("underscore is a word boundary for Korvex")
    if needle == "mutex" and re.search(rb"\bmutex\b", data) \
            and not re.search(rb"(?<![A-Za-z0-9])mutex(?![A-Za-z0-9])", data):
        found.append("other word characters")
    return ", ".join(found) or "?"


def out_of_reach(path):
    """Why Korvex cannot list a host path under the same name, or None."""
    parts = [p for p in os.path.normpath(path).split("/") if p != "."]
    if any(p.startswith(".") for p in parts[:-1]):
        return "under a hidden directory (not walked)"
    if len("\\".join(parts[:-1])) > 64:
        return "directory's host path over 64 characters (walked only where its 8.3 form is shorter)"
    if not all(VALID.match(p.upper()) for p in parts):
        return None  # listed, under an 8.3 alias
    return None


def compare_selection(kout, name, reference_out, needle=None):
    """Counts, and per file where the host name is its own 8.3 name."""
    chosen = catalog_files(kout)
    reference = [p for p in reference_out.splitlines() if p]
    unreachable = {}
    reachable = []
    for p in reference:
        why = out_of_reach(p)
        if why:
            unreachable.setdefault(why, []).append(p)
        else:
            reachable.append(p)
    print("    selection: korvex %d files, %s %d, of which %d out of the walk's reach"
          % (len(chosen), name, len(reference), len(reference) - len(reachable)))
    for why, paths in sorted(unreachable.items()):
        print("      %s: %d (e.g. %s)" % (why, len(paths), paths[0]))
    plain = {dos_form(p): p for p in reachable
             if all(VALID.match(c.upper()) for c in os.path.normpath(p).split("/") if c != ".")}
    only_reference = [plain[k] for k in sorted(set(plain) - chosen)]
    only_korvex = []
    for d, n in sorted(chosen):
        path = os.path.join(d.replace("\\", "/"), n)
        if "~" not in path and (d, n) not in plain:
            only_korvex.append(path)
    if len(chosen) == len(reachable) and not only_reference and not only_korvex:
        print("      same selection within reach")
    for path in only_reference[:5]:
        print("      only %s: %s: %s" % (name, path, reason(path, needle)))
    for path in only_korvex[:5]:
        print("      only korvex: %s" % path)
    if len(chosen) != len(reachable):
        print("      korvex %d against %d within reach: %+d" % (len(chosen), len(reachable),
                                                            len(chosen) - len(reachable)))


def report(title, figures, korvex_names, peers, target):
    print(title)
    for name, (seconds, _) in figures.items():
        print("  %-22s %.3f s" % (name, seconds))
    for k in korvex_names:
        line = "  %s /" % k
        for p in peers:
            line += " %s %.2f," % (p, figures[k][0] / figures[p][0])
        print(line.rstrip(","))
    print("  target: " + target)


def compare_peers():
    K = [korvex, "--drive", "C:=" + tree, "--print"]
    # Each Korvex figure against the older build with its default jobs and with --jobs 1
    # (the one-thread walk is held against the one-thread walk it was).
    BEFORE = ["korvex before", "korvex before --jobs 1"] if baseline else []

    def korvex_runs(tail):
        """Korvex with its default jobs and with --jobs 1 (and the older build alike)."""
        runs = [("korvex", K + tail), ("korvex --jobs 1", K + ["--jobs", "1"] + tail)]
        if baseline:
            runs += [("korvex before", [baseline] + K[1:] + tail),
                     ("korvex before --jobs 1", [baseline] + K[1:] + ["--jobs", "1"] + tail)]
        return runs

    def check_same_catalog(figures):
        """The default jobs and --jobs 1 printed the same catalog (free-space line aside)."""
        if figures["korvex"][1].rsplit("\n", 2)[0] != figures["korvex --jobs 1"][1].rsplit("\n", 2)[0]:
            print("    DIFFERENT: korvex default jobs and --jobs 1 printed different catalogs")

    KEYS = 'C-T "C:\\<Y>" Down C-T "*.C" Down Down "%s" Down "%s" "N" "%s" F5 wait Esc Esc'
    print("tree: %s, %d interleaved rounds, warm cache, medians\n" % (tree, rounds))
    subprocess.run(["rg", "-l", "-g", "*.c", "zzzz", "."], capture_output=True)

    walk = interleaved(korvex_runs(["--", "Y", "*.C"]) + [
        ("fdfind", ["fdfind", "-u", "-t", "f", "-e", "c"]),
        ("fdfind -j1", ["fdfind", "-j1", "-u", "-t", "f", "-e", "c"]),
        ("bfs -S dfs", ["bfs", "-S", "dfs", "-s", ".", "-type", "f", "-iname", "*.c"]),
        ("find", ["find", ".", "-type", "f", "-iname", "*.c"]),
    ])
    report("name walk: --print -- Y *.C", walk, ["korvex", "korvex --jobs 1"],
           ["fdfind", "fdfind -j1", "bfs -S dfs", "find"] + BEFORE,
           "korvex / fdfind <= 1.0, korvex / bfs <= 0.7")
    compare_selection(walk["korvex"][1], "fdfind", walk["fdfind"][1])
    check_same_catalog(walk)
    print()

    # The timed peers run as their users run them; the selection is checked against rg with
    # Korvex's own rules where they differ (letters and digits make words, so the underscore
    # is a boundary).
    CONTENT = [
        ("mutex, whole word", KEYS % ("mutex", "W", "N"), ["-w", "mutex"], ["-w", "mutex"],
         ["-P", r"(?<![A-Za-z0-9])mutex(?![A-Za-z0-9])"], "mutex"),
        ("struct mutex, contains", KEYS % ("struct mutex", "C", "N"), ["-F", "struct mutex"],
         ["-F", "struct mutex"], ["-F", "struct mutex"], "struct mutex"),
        ("struct mutex, skip spaces", KEYS % ("struct mutex", "C", "Y"),
         ["-U", r"struct[ \t\r\n]*mutex"], ["-zP", r"struct[ \t\r\n]*mutex"],
         ["-U", r"struct[ \t\r\n]*mutex"], "struct mutex"),
    ]
    for title, keys, rg_args, grep_args, rule_args, needle in CONTENT:
        figures = interleaved(korvex_runs(["--keys-text", keys]) + [
            ("rg -l", ["rg", "-l", "-g", "*.[cC]"] + rg_args + ["."]),
            ("rg -l -j1", ["rg", "-j1", "-l", "-g", "*.[cC]"] + rg_args + ["."]),
            ("grep -rl", ["grep", "-rl", "--include=*.[cC]"] + grep_args + ["."]),
        ])
        report(title, figures, ["korvex", "korvex --jobs 1"],
               ["rg -l", "rg -l -j1", "grep -rl"] + BEFORE,
               "korvex / rg -l <= 1.0")
        print("    rg -l as timed selects %d files" % len(figures["rg -l"][1].splitlines()))
        _, ruled = run(["rg", "-l", "-g", "*.[cC]"] + rule_args + ["."])
        compare_selection(figures["korvex"][1], "rg with Korvex's rules", ruled, needle)
        check_same_catalog(figures)
        print()


if scale != "only":
    compare_peers()
if scale == "0":
    sys.exit(0)


def scaled_tree(files):
    root = os.path.join(work, "scale-%d" % files)
    done = os.path.join(root, ".complete")
    if os.path.exists(done):
        return root
    os.makedirs(root, exist_ok=True)
    for d in range(files // 1000):
        # A file takes at most 65,000 links on ext4: one source per 50 directories.
        source = os.path.join(root, "SOURCE%02d.TXT" % (d // 50))
        if not os.path.exists(source):
            with open(source, "w") as f:
                f.write("one small file, linked many times\n")
        directory = os.path.join(root, "D%04d" % d)
        os.makedirs(directory, exist_ok=True)
        for i in range(1000 if d else 1000 - (files // 50_000 + 1)):
            target = os.path.join(directory, "F%04d.TXT" % i)
            if not os.path.exists(target):
                os.link(source, target)
    open(done, "w").close()
    return root


def peak_rss_kb(command, cwd):
    """The command's peak RSS by /usr/bin/time (a child of Python's would also count the
    forked Python it was before its exec)."""
    done = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd, capture_output=True)
    return int(done.stderr.decode().split()[-1])


print("scaling: --print -- Y *.* over 1,000 hard links a directory, medians")
print("  %-9s %-16s %6s %10s %12s %10s" % ("files", "korvex", "runs", "seconds", "us per file",
                                          "peak RSS"))
for files in (10_000, 100_000, 1_000_000):
    root = scaled_tree(files)
    printed = {}
    for name, extra in (("default jobs", []), ("--jobs 1", ["--jobs", "1"])):
        command = [korvex, "--drive", "C:=" + root, "--print"] + extra + ["--", "Y", "*.*"]
        runs = rounds if files < 1_000_000 else max(3, rounds // 2)
        os.chdir(root)
        seconds = []
        for _ in range(runs):
            took, printed[name] = run(command)
            seconds.append(took)
        # Timed apart: /usr/bin/time reports seconds to a hundredth only.
        rss = max(peak_rss_kb(command, root) for _ in range(3))
        median = statistics.median(seconds)
        print("  %-9d %-16s %6d %10.4f %12.2f %8.1f MB" % (files, name, runs, median,
                                                        median * 1e6 / files, rss / 1024))
    if printed["default jobs"].rsplit("\n", 2)[0] != printed["--jobs 1"].rsplit("\n", 2)[0]:
        print("    DIFFERENT: korvex default jobs and --jobs 1 printed different catalogs")
print("  target: peak RSS < 16 MB at 1M files; flat from 10k to 1M")
EOF
