#!/usr/bin/env python3
"""Does drawing slow a walk? Times the same walk (every directory under a tree, a name
that matches nothing, so the walk goes to the end and shows "No files found") once on
a real terminal (tmux, the ncursesw backend, with its progress drawn) and once under an
empty key script (no terminal), median of a few runs each.

usage: bench/walk_on_terminal.py path/to/korvex [tree] [runs]
The tree defaults to the Linux source that bench/walk_linux_source.sh unpacks, else
/usr/include; it must hold no file named Y (the command tail's Y is a pattern too).
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(
    0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "terminal")
)
from tmux_pane import Pane, require_tmux  # noqa: E402

TAIL = ["Y", "*.NOPEQZ"]


def on_terminal(korvex, tree):
    with Pane("tmux-256color") as pane:
        pane.type_line(f"cd {tree}; clear")
        start = time.monotonic()
        pane.type_line(f"{korvex} --drive C:={tree} -- {' '.join(TAIL)}")
        if not pane.wait_for("No files found", timeout=600):
            sys.exit("the walk on the terminal did not end:\n" + pane.text())
        elapsed = time.monotonic() - start
        pane.send("Escape")
        return elapsed


def without_terminal(korvex, tree):
    start = time.monotonic()
    run = subprocess.run(
        [korvex, "--drive", f"C:={tree}", "--keys-text", "", "--", *TAIL],
        cwd=tree,
        capture_output=True,
    )
    elapsed = time.monotonic() - start
    if run.returncode != 3:
        sys.exit(f"the scripted walk ended with {run.returncode}: {run.stderr.decode()}")
    return elapsed


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    default = "/tmp/korvex-bench/linux-source-6.1"
    if not os.path.isdir(default):
        default = "/usr/include"
    tree = os.path.realpath(sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else default)
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    without_terminal(korvex, tree)  # warm the directory cache
    terminal = statistics.median(on_terminal(korvex, tree) for _ in range(runs))
    script = statistics.median(without_terminal(korvex, tree) for _ in range(runs))
    print(f"walk of {tree}: terminal {terminal:.2f} s, no terminal {script:.2f} s "
          f"(median of {runs}); drawing costs {100 * (terminal / script - 1):+.0f}%")


if __name__ == "__main__":
    main()
