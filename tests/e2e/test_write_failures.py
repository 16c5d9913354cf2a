#!/usr/bin/env python3
"""Writes that fail after the start are said on standard error with status 1, never
passed over as a success: the screen dump, the --cwd-file and standard output under
--print and --paths, each into a full disk (/dev/full). A reader that closes its end
of a pipe early (head, grep -q) is not an error: Korvex ends quietly with status 0.

Usage: test_write_failures.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report  # noqa: E402
from run_case import DEFAULT_CLOCK  # noqa: E402

KORVEX = sys.argv[1]
FULL = "/dev/full"


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for n in range(3000):
            with open(os.path.join(root, f"F{n:07d}.TXT"), "w") as f:
                f.write("x")
        base = [KORVEX, "--drive", f"C:={root}", "--clock", DEFAULT_CLOCK]
        cases = [
            ("screen dump", base + ["--screen-out", FULL, "--keys-text", "snap Esc"], None,
             "screen dumps to " + FULL),
            ("cwd file", base + ["--cwd-file", FULL, "--keys-text", "Esc"], None, FULL),
            ("printed catalog", base + ["--print"], FULL, "standard output"),
            ("paths", base + ["--paths"], FULL, "standard output"),
            ("paths ended by NUL", base + ["--paths", "--null"], FULL, "standard output"),
        ]
        for name, command, stdout, part in cases:
            with open(stdout or os.devnull, "wb") as out:
                ran = subprocess.run(command, cwd=root, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.PIPE, text=True, timeout=60)
            lines = ran.stderr.splitlines()
            if ran.returncode != 1 or len(lines) != 1 or part not in lines[0]:
                failures.append(f"{name}: status {ran.returncode}, stderr {ran.stderr!r}")

        for form in (["--print"], ["--paths"]):
            reader = subprocess.Popen(base + form, cwd=root, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            first = reader.stdout.readline()
            reader.stdout.close()
            error = reader.stderr.read()
            status = reader.wait(timeout=60)
            if not first or status != 0 or error:
                failures.append(f"closed pipe {form}: status {status}, stderr {error!r}")

    return report("failed writes", failures)


if __name__ == "__main__":
    sys.exit(main())
