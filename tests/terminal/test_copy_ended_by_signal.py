"""On a real terminal, a copy into a directory whose filesystem fills up (a 64 KB tmpfs
mounted inside drive C:) shows the free-space error line; a signal that ends Korvex
while that line is up goes through its normal exit, and leaves no partial copy and no
temporary behind: a file the copy was to replace holds its old bytes, a new name is not
there at all.

Needs root for the mount and tmux; reported as skipped otherwise.

Usage: test_copy_ended_by_signal.py KORVEX
"""

import os
import signal
import subprocess
import sys

from tmux_pane import SKIP, Failures, Pane, require_tmux

OLD = "the old BIG.TXT\n"


def copy_then_signal(korvex, failures, what, existing, signal_number):
    with Pane("xterm-256color") as pane:
        work = os.path.join(pane.root, "WORK")
        full = os.path.join(pane.root, "FULL")
        os.makedirs(full)
        pane.write("WORK/BIG.TXT", "0123456789abcdef" * (200 * 1024 // 16))
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full],
                                 capture_output=True)
        if mounted.returncode != 0:
            print("SKIP: cannot mount a tmpfs here:", mounted.stderr.decode().strip())
            sys.exit(SKIP)
        try:
            if existing:
                pane.write("FULL/BIG.TXT", OLD)
            pane.start_korvex(korvex, "--", "BIG.TXT")
            failures.check(pane.wait_for(r"Page: 1"), f"{what}: the catalog is not shown")
            pane.send("c")
            pane.wait_for(r"Copy Directory:")
            pane.send("-l", "\\FULL")
            pane.send("Enter", "Enter")
            if existing:
                failures.check(pane.wait_for(r"File already exists - Overwrite"),
                               f"{what}: no overwrite question")
                pane.send("y")
            if not failures.check(pane.wait_for(r"Not enough Disk Space - Press any key"),
                                  f"{what}: no free-space line:\n" + pane.text()):
                return
            pid = pane.child_pid()
            if not failures.check(pid is not None, f"{what}: Korvex's process not found"):
                return
            os.kill(pid, signal_number)
            failures.check(pane.wait_for(rf"(?m)^EXIT={128 + signal_number}$"),
                           f"{what}: Korvex did not end through its exit path:\n" + pane.text())
            left = sorted(os.listdir(full))
            if existing:
                failures.check(left == ["BIG.TXT"], f"{what}: FULL holds {left}")
                with open(os.path.join(full, "BIG.TXT")) as f:
                    failures.check(f.read() == OLD, f"{what}: the old file was not kept")
            else:
                failures.check(left == [], f"{what}: partial copy left behind: {left}")
            failures.check(os.path.getsize(os.path.join(work, "BIG.TXT")) == 200 * 1024,
                           f"{what}: the source changed")
        finally:
            subprocess.run(["umount", full], capture_output=True)


def main():
    require_tmux()
    if os.geteuid() != 0:
        print("SKIP: the tmpfs mount needs root")
        sys.exit(SKIP)
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    copy_then_signal(korvex, failures, "over an existing file, SIGTERM", True, signal.SIGTERM)
    copy_then_signal(korvex, failures, "to a new name, SIGHUP", False, signal.SIGHUP)
    failures.finish()


if __name__ == "__main__":
    main()
