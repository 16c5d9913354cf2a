#!/usr/bin/env python3
"""A copy into a directory whose filesystem fills up during the copy: a 64 KB tmpfs
mounted inside drive C:, so that the free space of the drive passes the check before
the copy while the writes run out of room. The copy must show the free-space error
line, never "Copied", and leave no partial file behind; the source is untouched.

Needs root for the mount; skipped otherwise (and where mounting is not allowed).

Usage: test_actions_full_disk.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report, run_korvex  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
SKIP = 0


def main():
    if os.geteuid() != 0:
        print("skipped: the tmpfs mount needs root")
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory(prefix="korvex-full-") as root:
        work = os.path.join(root, "WORK")
        full = os.path.join(root, "FULL")
        os.makedirs(work)
        os.makedirs(full)
        source = os.path.join(work, "BIG.TXT")
        content = b"0123456789abcdef" * (200 * 1024 // 16)
        with open(source, "wb") as f:
            f.write(content)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full],
                                 capture_output=True)
        if mounted.returncode != 0:
            print("skipped: cannot mount a tmpfs here:", mounted.stderr.decode().strip())
            return SKIP
        try:
            ran, screens = run_korvex(
                KORVEX, root, 'wait "c" "\\FULL" Enter Enter snap Space snap Esc', ["BIG.TXT"],
                cwd=work)
            if len(screens) < 2:
                failures.append(f"expected two dumps, got {len(screens)} (status {ran.returncode})")
            else:
                if not screens[0][24].startswith(
                        " Not enough Disk Space - Press any key to continue"):
                    failures.append("no free-space line: " + screens[0][24])
                if any("Copied" in row for screen in screens for row in screen):
                    failures.append('"Copied" shown after a failed copy')
            leftover = os.listdir(full)
            if leftover:
                failures.append(f"partial target left behind: {leftover}")
            with open(source, "rb") as f:
                if f.read() != content:
                    failures.append("source changed")
        finally:
            subprocess.run(["umount", full], capture_output=True)
    return report("full-disk copy", failures)


if __name__ == "__main__":
    sys.exit(main())
