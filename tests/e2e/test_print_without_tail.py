#!/usr/bin/env python3
"""--print with neither a command tail nor a key script searches the start directory
for *.* (without its subdirectories), writes the catalog to standard output and ends
with status 0, without a terminal.

Usage: test_print_without_tail.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

KORVEX = sys.argv[1]


def main():
    with tempfile.TemporaryDirectory() as root:
        work = os.path.join(root, "WORK")
        os.makedirs(os.path.join(work, "SUB"))
        for name in ("ALPHA.TXT", "BETA.C", "NOEXT"):
            with open(os.path.join(work, name), "w") as f:
                f.write("x")
        with open(os.path.join(work, "SUB", "DEEP.TXT"), "w") as f:
            f.write("x")
        result = subprocess.run([KORVEX, "--drive", f"C:={root}", "--print"], cwd=work,
                                capture_output=True, text=True, timeout=30,
                                stdin=subprocess.DEVNULL)
        failures = []
        if result.returncode != 0:
            failures.append(f"status {result.returncode}, stderr {result.stderr!r}")
        out = result.stdout
        for expected in ("C:\\WORK", "ALPHA    TXT", "BETA     C", "NOEXT", "1 directory"):
            if expected not in out:
                failures.append(f"{expected!r} missing")
        if "DEEP" in out:
            failures.append("the subdirectory was searched")
        if "\x1b" in out:
            failures.append("terminal control sequences on standard output")
    for failure in failures:
        print("FAIL", failure)
    if failures:
        print(out)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
