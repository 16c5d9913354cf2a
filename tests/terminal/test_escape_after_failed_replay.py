"""A replay that cannot start (its directory list file was deleted after a processor
ran) brings back the menu, and from there Escape ends Korvex: the replay is over, it
does not run again in place of the exit.

The list file disappears while Korvex shows the catalog, which only a live terminal
lets a test do between two keys.

Usage: test_escape_after_failed_replay.py KORVEX
"""

import os
import sys

from tmux_pane import Failures, Pane, require_tmux


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        work = os.path.join(pane.root, "WORK")
        os.makedirs(work)
        # More files than one page holds, so that the walk waits behind the first page.
        for number in range(30):
            with open(os.path.join(work, f"F{number:02}.TXT"), "w") as f:
                f.write("text\n")
        listing = os.path.join(work, "DIRS.LST")
        with open(listing, "w") as f:
            f.write("C:\\WORK\n")

        pane.start_korvex(korvex)
        if not failures.check(pane.wait_for(r"Drives\\Directories"), "no menu"):
            failures.finish()
        pane.send("C-t")
        pane.send("-l", "|DIRS.LST")
        pane.send("F5")
        if not failures.check(pane.wait_for(r"F00\s+TXT"), "no catalog:\n" + pane.text()):
            failures.finish()
        # Processor 0 is blank: nothing runs, but the catalog counts it as a launch.
        pane.send("-l", "P0")
        os.remove(listing)
        # PageDown from the furthest page after a launch starts a replay.
        pane.send("NPage")
        failures.check(
            pane.wait_for(r"not Found - Press any key"),
            "the vanished list file was not reported:\n" + pane.text(),
        )
        pane.send("Space")
        failures.check(pane.wait_for(r"Drives\\Directories"), "no menu after the report")
        pane.send("C-t")
        pane.send("-l", "C:\\WORK<N>")
        pane.send("Escape")
        failures.check(
            pane.wait_for(r"EXIT=0\b"),
            "Escape on the menu after the failed replay did not end Korvex:\n" + pane.text(),
        )
    failures.finish()


if __name__ == "__main__":
    main()
