#!/usr/bin/env python3
"""D on a line whose file or directory another program has already removed: the line is
marked DELETED at once, without an alert, whether the file alone is gone, its directory
with it, or (in a directory catalog) the directory itself or its parent. Processor 0 is
the remover, launched with E on the line under the pointer, so the catalog still shows
the line when D comes.

Usage: test_actions_already_gone.py KORVEX
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report, run_korvex, settings_image  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
DELETED = "*********** DELETED **************"

# What the remover takes away, given the path the catalog hands it.
REMOVE_IT = 'rm -rf "$1"'
REMOVE_ITS_DIRECTORY = 'rm -rf "$(dirname "$1")"'

FILE_RUN = ("wait", ["Y", "A.TXT"], 1)
DIRECTORY_RUN = ('C-T "C:\\WORK<Y>" F6 wait Down Down', [], 2)

# (what, the run, the remover, what must be gone from the tree afterwards)
CASES = [
    ("file removed", FILE_RUN, REMOVE_IT, "WORK/SUB/DEEP/A.TXT"),
    ("file's directory removed", FILE_RUN, REMOVE_ITS_DIRECTORY, "WORK/SUB/DEEP"),
    ("directory removed", DIRECTORY_RUN, REMOVE_IT, "WORK/SUB/DEEP"),
    ("directory's parent removed", DIRECTORY_RUN, REMOVE_ITS_DIRECTORY, "WORK/SUB"),
]


def run_case(what, run, remover, gone, failures):
    start_keys, tail, row = run
    with tempfile.TemporaryDirectory(prefix="korvex-gone-") as root:
        deep = os.path.join(root, "WORK", "SUB", "DEEP")
        os.makedirs(deep)
        with open(os.path.join(deep, "A.TXT"), "w") as f:
            f.write("a\n")
        program = os.path.join(root, "remove")
        with open(program, "w") as f:
            f.write("#!/bin/sh\n" + remover + "\n")
        os.chmod(program, 0o755)
        with open(os.path.join(root, "KORVEX.INI"), "wb") as f:
            f.write(settings_image({0: program}))
        keys = start_keys + ' snap "e" "d" "y" snap Esc'
        ran, screens = run_korvex(KORVEX, root, keys, tail, cwd=os.path.join(root, "WORK"))
        if len(screens) < 2:
            failures.append(f"{what}: {len(screens)} dumps, status {ran.returncode}")
            return
        before, after = screens[0], screens[1]
        if not before[row].startswith("\u2192"):
            failures.append(f"{what}: the pointer is not on row {row}: {before[row]}")
            return
        if os.path.exists(os.path.join(root, gone)):
            failures.append(f"{what}: the remover did not run ({gone} is there)")
        if after[24].strip().endswith("Press any key to continue"):
            failures.append(f"{what}: an alert was shown: {after[24].strip()}")
        if DELETED not in after[row]:
            failures.append(f"{what}: the line is not marked: {after[row]}")


def main():
    failures = []
    for what, run, remover, gone in CASES:
        run_case(what, run, remover, gone, failures)
    return report("delete of what is already gone", failures)


if __name__ == "__main__":
    sys.exit(main())
