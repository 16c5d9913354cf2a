#!/usr/bin/env bash
# Walk benchmark over the Linux source tree: `korvex --print -- Y *.C` from the tree's
# root against GNU find and bfs doing the same visible work (regular files named *.c
# in any case, with size and date, hidden directories left out, directories within
# the 64-character DOS path), then the same with a size and a date range typed into
# the menu through --keys-text; Korvex's peak memory for each; and the same search
# shown in a real terminal under tmux (progress display and all) against --print.
#
# Usage: bench/walk_linux_source.sh [KORVEX_BINARY]   (default: a Release build in
# build-bench/, made if missing). RUNS=N sets the runs per measurement (default 5).
# Not a test: it prints figures and the targets they are held against.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${RUNS:-5}
source "$REPO/bench/common.sh"

missing=()
command -v bfs >/dev/null || missing+=(bfs)
[ -x /usr/bin/time ] || missing+=(time)
command -v tmux >/dev/null || missing+=(tmux)
prepare_linux_source "${missing[@]}"

choose_korvex "${1:-}" "$REPO/build-bench"
KORVEX=$(realpath "$KORVEX")

exec python3 - "$KORVEX" "$LINUX_TREE" "$RUNS" <<'EOF'
import os, re, shutil, statistics, subprocess, sys, tempfile, time

korvex, tree, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.chdir(tree)

VALID = re.compile(r"^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$")
ALIAS_CHARS = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^{}")


def dos_length(name):
    """Length of a host name in its 8.3 form: itself when valid, else its alias."""
    if VALID.match(name.upper()):
        return len(name)
    dot = name.rfind(".")
    ext = name[dot + 1:] if dot > 0 else ""
    ext_chars = min(3, sum(1 for c in ext.upper() if c in ALIAS_CHARS))
    return 8 + (1 + ext_chars if ext_chars else 0)


def pruned_directories():
    """The shallowest directories a walk cannot enter: DOS path over 64 characters."""
    pruned = []
    for top, dirs, _ in os.walk("."):
        rel = top[2:]
        base = 0 if not rel else sum(dos_length(p) for p in rel.split("/")) + rel.count("/")
        keep = []
        for d in dirs:
            length = dos_length(d) + (base + 1 if rel else 0)
            if d.startswith("."):
                continue
            if length > 64:
                pruned.append(os.path.join(top, d))
                continue
            keep.append(d)
        dirs[:] = keep
    return pruned


PRUNED = pruned_directories()


def walk_expression(extra):
    prune = ["(", "-name", ".*"]
    for p in PRUNED:
        prune += ["-o", "-path", p]
    prune += [")"]
    return (["-mindepth", "1", "-type", "d"] + prune + ["-prune", "-o", "(", "-type", "f",
            "-o", "(", "-type", "l", "-xtype", "f", ")", ")", "-iname", "*.c"] + extra +
            ["-printf", "%s %TY-%Tm-%Td %p\\n"])


def sums(text):
    """Count and bytes of find's lines; a link to a file counts with the file's size, as
    Korvex lists it (find prints the link's own)."""
    count = total = 0
    for line in text.splitlines():
        size, _, path = line.split(" ", 2)
        count += 1
        total += os.stat(path).st_size if os.path.islink(path) else int(size)
    return count, total


def korvex_sums(text):
    m = re.search(r"([\d,]+) director(?:y|ies)\s+([\d,]+) files?\s+([\d,]+) bytes", text)
    if not m:
        sys.exit("no summary line in korvex output")
    return int(m.group(2).replace(",", "")), int(m.group(3).replace(",", ""))


def timed(command, **kw):
    samples = []
    out = None
    for _ in range(runs):
        start = time.perf_counter()
        out = subprocess.run(command, capture_output=True, check=True, **kw).stdout
        samples.append(time.perf_counter() - start)
    return statistics.median(samples), out.decode("utf-8", "replace")


def peak_memory_kb(command, cwd=None):
    run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, check=True,
                         cwd=cwd)
    m = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", run.stderr)
    return int(m.group(1))


def korvex_command(keys=None, tail=True, drive_root=tree):
    command = [korvex, "--drive", "C:=" + drive_root, "--print"]
    if keys:
        command += ["--keys-text", keys]
    if tail:
        command += ["--", "Y", "*.C"]
    return command


# A date range that holds the tree's files (they carry the release's date) and a size
# range that holds part of them.
SIZE_FROM, SIZE_TO = 10000, 50000
RANGE_KEYS = ('C-T "C:\\<Y>" Down C-T "*.C" Down Down Down '
              '"Y" Enter "000101" "791231" '
              '"Y" Enter "%d" Enter "%d" Enter F5 wait Esc Esc' % (SIZE_FROM, SIZE_TO))
RANGE_FIND = ["-size", "+%dc" % (SIZE_FROM - 1), "-size", "-%dc" % (SIZE_TO + 1),
              "-newermt", "2000-01-01", "!", "-newermt", "2080-01-01"]

cases = [
    ("*.C, whole tree", korvex_command(), []),
    ("*.C, size %d-%d and date 2000-2079" % (SIZE_FROM, SIZE_TO),
     korvex_command(RANGE_KEYS, tail=False), RANGE_FIND),
]

print("tree: %s (%d directories pruned by the 64-character DOS path)" % (tree, len(PRUNED)))
print("runs per figure: %d, warm cache, median\n" % runs)
for title, kcommand, extra in cases:
    expression = walk_expression(extra)
    subprocess.run(["find", "."] + expression, capture_output=True)  # warm the cache
    t_find, out_find = timed(["find", "."] + expression)
    t_bfs, out_bfs = timed(["bfs", "-S", "dfs", "-s", "."] + expression)
    t_korvex, out_korvex = timed(kcommand)
    selected = korvex_sums(out_korvex)
    print(title)
    print("  selected: korvex %d files %d bytes, find %d files %d bytes, bfs %d files %d bytes"
          % (selected + sums(out_find) + sums(out_bfs)))
    if not (selected == sums(out_find) == sums(out_bfs)):
        print("  SELECTIONS DIFFER")
    print("  korvex %.3f s, find %.3f s, bfs %.3f s; korvex/find %.2f (target <= 1.5), "
          "korvex/bfs %.2f" % (t_korvex, t_find, t_bfs, t_korvex / t_find, t_korvex / t_bfs))
    print("  korvex peak memory %d KB" % peak_memory_kb(kcommand))

# Memory must not grow with the tree: the same search over one subtree and the whole.
small = peak_memory_kb(korvex_command(drive_root=os.path.join(tree, "fs")),
                       cwd=os.path.join(tree, "fs"))
whole = peak_memory_kb(korvex_command())
print("\npeak memory: fs/ alone %d KB, whole tree %d KB (ratio %.2f, target flat)"
      % (small, whole, whole / small))

# The same search in a real terminal: a size range that selects few files, so that
# the catalog has few pages; every file of the tree is still tested and shown as a dot.
TMUX_KEYS = [("keys", "C-t"), ("text", "C:\\<Y>"), ("keys", "Down"), ("keys", "C-t"),
             ("text", "*.C"), ("keys", "Down"), ("keys", "Down"), ("keys", "Down"),
             ("keys", "Down"), ("text", "Y"), ("keys", "Down"), ("keys", "Enter"),
             ("text", "500000"), ("keys", "Enter")]
SCRIPT_KEYS = ('C-T "C:\\<Y>" Down C-T "*.C" Down Down Down Down "Y" Down Enter "500000" '
               'Enter F5 wait PgDn*40 Esc Esc')


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", "korvex-bench"] + list(args), capture_output=True,
                          text=True, check=check).stdout


def terminal_run():
    tmux("kill-server", check=False)
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-e", "TERM=xterm-256color",
         korvex, "--drive", "C:=" + tree)
    deadline = time.time() + 10
    while "Korvex Version" not in tmux("capture-pane", "-p") and time.time() < deadline:
        time.sleep(0.01)
    for kind, value in TMUX_KEYS:
        if kind == "text":
            tmux("send-keys", "-l", value)
        else:
            tmux("send-keys", value)
    time.sleep(0.3)  # let the menu take the keys before the clock starts
    start = time.perf_counter()
    tmux("send-keys", "F5")
    last_page = None
    deadline = time.time() + 600
    while time.time() < deadline:
        screen = tmux("capture-pane", "-p")
        if "bytes free" in screen:
            break
        m = re.search(r"Page:\s*(\d+)", screen)
        if m and m.group(1) != last_page:
            last_page = m.group(1)
            tmux("send-keys", "NPage")
        time.sleep(0.005)
    elapsed = time.perf_counter() - start
    tmux("kill-server", check=False)
    return elapsed


terminal = statistics.median(terminal_run() for _ in range(runs))
printed, _ = timed([korvex, "--drive", "C:=" + tree, "--print", "--keys-text", SCRIPT_KEYS])
print("\nshown in tmux %.3f s, --print %.3f s: ratio %.2f (target <= 1.2)"
      % (terminal, printed, terminal / printed))
EOF
