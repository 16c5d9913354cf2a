"""SIGTERM while the viewer counts the lines of a huge file ends Korvex at once, with the
status of the signal, instead of when the count is done. The file is sparse: 1 TB of
zero bytes, whose count alone would take many minutes.

Usage: test_viewer_ends_on_signal.py KORVEX
"""

import os
import signal
import sys

from tmux_pane import Failures, Pane, require_tmux

HUGE = 1 << 40


def bytes_read(pid):
    """What the process has read so far, from /proc; 0 once it is gone."""
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        path = pane.write("WORK/HUGE.TXT", "")
        os.truncate(path, HUGE)
        pane.start_korvex(korvex, "--", "HUGE.TXT")
        if not failures.check(pane.wait_for(r"HUGE +TXT"), "the catalog does not list HUGE.TXT"):
            print(pane.text())
            failures.finish()
        pid = pane.child_pid()
        if not failures.check(pid, "no Korvex process found"):
            failures.finish()
        pane.send("Enter")
        # The count has begun once the viewer has read well past the first blocks.
        counting = pane.wait_for(lambda _: bytes_read(pid) > 64 << 20)
        failures.check(counting, "the viewer does not read the file")
        os.kill(pid, signal.SIGTERM)
        failures.check(pane.wait_for(r"(?m)^EXIT=143$"),
                       "SIGTERM during the line count does not end Korvex with status 143")
        if not failures.check(bytes_read(pid) == 0, "Korvex is still running"):
            os.kill(pid, signal.SIGKILL)  # or it would count on after the pane has gone
    failures.finish()


if __name__ == "__main__":
    main()
