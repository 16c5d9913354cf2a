#!/usr/bin/env python3
"""A copy into a directory whose filesystem fills up during the copy: a 64 KB tmpfs
mounted inside drive C:, so that the free space of the drive passes the check before
the copy while the writes run out of room. The copy must show the free-space error
line, never "Copied", and leave no partial file behind; the source is untouched. A copy
over an existing file (answered Y) leaves that file as it was, and no temporary beside
it. Each holds also when Korvex ends while the error line is up (the key script runs
out there).

Needs root for the mount; reported as skipped otherwise (and where mounting is not
allowed).

Usage: test_actions_full_disk.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report, run_korvex  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
SKIP = 77
OLD = b"the old BIG.TXT\n"
COPY = 'wait "c" "\\FULL" Enter Enter '

# (what, the old target or None, the keys after the prompt, whether the line is dismissed)
CASES = [
    ("new name", None, "snap Space snap Esc", True),
    ("new name, Korvex ends at the error line", None, "snap", False),
    ("over an existing file", OLD, '"y" snap Space snap Esc', True),
    ("over an existing file, Korvex ends at the error line", OLD, '"y" snap', False),
]


def run_case(root, work, full, content, what, old, keys, dismissed, failures):
    if old is not None:
        with open(os.path.join(full, "BIG.TXT"), "wb") as f:
            f.write(old)
    ran, screens = run_korvex(KORVEX, root, COPY + keys, ["BIG.TXT"], cwd=work)
    wanted = 2 if dismissed else 1
    if len(screens) < wanted:
        failures.append(f"{what}: expected {wanted} dumps, got {len(screens)} "
                        f"(status {ran.returncode})")
    else:
        if not screens[0][24].startswith(" Not enough Disk Space - Press any key to continue"):
            failures.append(f"{what}: no free-space line: " + screens[0][24])
        if any("Copied" in row for screen in screens for row in screen):
            failures.append(f'{what}: "Copied" shown after a failed copy')
    if not dismissed and ran.returncode != 3:
        failures.append(f"{what}: status {ran.returncode}, expected 3 (the keys ran out)")
    left = sorted(os.listdir(full))
    if old is None:
        if left:
            failures.append(f"{what}: partial target left behind: {left}")
    else:
        if left != ["BIG.TXT"]:
            failures.append(f"{what}: the directory holds {left}, expected only BIG.TXT")
        elif open(os.path.join(full, "BIG.TXT"), "rb").read() != old:
            failures.append(f"{what}: the old file was not kept as it was")
    with open(os.path.join(work, "BIG.TXT"), "rb") as f:
        if f.read() != content:
            failures.append(f"{what}: source changed")
    for name in left:
        os.remove(os.path.join(full, name))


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
            for what, old, keys, dismissed in CASES:
                run_case(root, work, full, content, what, old, keys, dismissed, failures)
        finally:
            subprocess.run(["umount", full], capture_output=True)
    return report("full-disk copy", failures)


if __name__ == "__main__":
    sys.exit(main())
