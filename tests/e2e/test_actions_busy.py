#!/usr/bin/env python3
"""A delete that fails with a code other than the ones the catalog explains (here the
host's "busy" for a file with another file bind-mounted over it) shows the
unknown-error line and leaves the line a file line: the catalog never shows DELETED
for a file that is still there. Needs root for the mount; reported as skipped otherwise.

Usage: test_actions_busy.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report, run_korvex  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
SKIP = 77
UNKNOWN = " Unknown Error - Press any key to continue"


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True).returncode == 0


def run(root, keys, tail):
    return run_korvex(KORVEX, root, keys, tail, cwd=os.path.join(root, "WORK"))[1]


def main():
    if os.geteuid() != 0:
        print("skipped: the mount needs root")
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory(prefix="korvex-busy-") as root:
        work = os.path.join(root, "WORK")
        os.makedirs(work)
        with open(os.path.join(work, "A.TXT"), "w") as f:
            f.write("covered\n")
        with open(os.path.join(root, "OVER"), "w") as f:
            f.write("over\n")
        mounted = []
        try:
            file_target = os.path.join(work, "A.TXT")
            if not mount("--bind", os.path.join(root, "OVER"), file_target):
                print("skipped: cannot mount here")
                return SKIP
            mounted.append(file_target)

            screens = run(root, 'wait "d" "y" snap Space snap Esc', ["A.TXT"])
            if len(screens) < 2 or screens[0][24] != UNKNOWN.ljust(80):
                failures.append("file: no unknown-error line: %r" %
                                (screens[0][24] if screens else None))
            elif "A        TXT" not in screens[1][1] or "DELETED" in screens[1][1]:
                failures.append("file: line marked although the file is there: " +
                                screens[1][1])
            if not os.path.exists(os.path.join(work, "A.TXT")):
                failures.append("file: gone")

        finally:
            for path in reversed(mounted):
                subprocess.run(["umount", path], capture_output=True)
    return report("busy delete", failures)


if __name__ == "__main__":
    sys.exit(main())
