#!/usr/bin/env python3
"""How long a lone Escape takes to arrive: sends Escape to `korvex --key-test` in a
private tmux server and times until the key test shows it, against F5 (a complete
sequence, no wait) as the baseline. A lone Escape must arrive within 0.1 s.

usage: bench/escape_latency.py path/to/korvex [rounds]
"""

import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "terminal"))
from tmux_pane import Pane, require_tmux  # noqa: E402


def timed(pane, keys, number):
    pattern = re.compile(rf"Key {number}: ")
    start = time.monotonic()
    pane.send(*keys)
    while not pattern.search(pane.text()):
        if time.monotonic() - start > 5:
            raise SystemExit(f"key {number} never arrived")
        time.sleep(0.002)
    return time.monotonic() - start


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    with Pane("tmux-256color") as pane:
        pane.start_korvex(korvex, "--key-test")
        pane.wait_for("No key yet")
        escape, f5 = [], []
        number = 0
        for _ in range(rounds):
            number += 1
            escape.append(timed(pane, ["Escape"], number))
            number += 1
            f5.append(timed(pane, ["F5"], number))
        for name, times in [("Escape", escape), ("F5", f5)]:
            print(
                f"{name:6}: median {1000 * statistics.median(times):6.1f} ms, "
                f"max {1000 * max(times):6.1f} ms over {rounds} presses"
            )


if __name__ == "__main__":
    main()
