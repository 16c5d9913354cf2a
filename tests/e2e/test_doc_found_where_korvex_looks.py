#!/usr/bin/env python3
"""F2 with a Korvex whose installed files lack Korvex.DOC, and with one beside it.

The korvex binary is copied into a temporary directory, so that the manual the build
puts beside it is not there. Each scenario is an ordinary end-to-end case (keys, tree,
expect) written into a temporary directory and run by run_case.py against that copy:

- the manual only in a subdirectory of the start drive: F2 searches the drive and shows
  it, though the user's exclusions name its type; the menu then shows the user's own
  Directories, Files and Exclude values;
- no copy anywhere: the catalog screen shows the documentation-missing message, and
  Escape brings the menu back with the user's values;
- the manual beside the program, in a directory that no drive maps, and in one that a
  drive maps: F2 shows that copy.

Usage: test_doc_found_where_korvex_looks.py KORVEX
"""
import os
import shutil
import subprocess
import sys
import tempfile

KORVEX = sys.argv[1]
RUN_CASE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_case.py")

# The user's own search first: Directories C:\WORK<Y>, Files *.TXT, Exclude DOC.
USER_SEARCH = '"C:\\WORK<Y>" Enter "*.TXT" Enter "DOC" F5 wait Esc\n'
WORK_TREE = "mkdir -p WORK && printf 'x\\n' > WORK/A.TXT\n"
USER_MENU = """row 4 |║   Drives\\Directories C:\\WORK<Y>___________________________________________   ║|
row 6 ~Files *.TXT___
row 7 ~Exclude DOC___
"""

SCENARIOS = {
    "found-in-a-subdirectory": {
        "tree.sh": WORK_TREE + "mkdir -p SUB/DEEPER\n"
        "printf '%% Found on the drive\\nplain\\n' > SUB/DEEPER/Korvex.DOC\n"
        "printf 'not the manual\\n' > SUB/KORVEX.TXT\n",
        "keys": USER_SEARCH + 'F2 wait snap "q" snap\n',
        "expect": "screen 1\n"
        "row 0 ~File: KORVEX.DOC\n"
        "row 1 ~% Found on the drive\n"
        "attr 1 0 0A\n"
        "row 24 ~Navigate: PGDN, PGUP, END, HOME\n"
        "screen 2\n" + USER_MENU,
    },
    "missing-everywhere": {
        "tree.sh": WORK_TREE + "mkdir -p SUB && printf 'x\\n' > SUB/KORVEX.TXT\n",
        "keys": USER_SEARCH + "F2 wait snap Esc snap\n",
        "expect": "screen 1\n"
        "row 0 |Could not find Korvex.DOC on this drive. Start Korvex where Korvex.DOC is kept. |\n"
        "row 24 ~Help:F1, Return:ESC\n"
        "screen 2\n" + USER_MENU,
    },
}

INSTALLED_KEYS = "F2 wait snap\n"
INSTALLED_EXPECT = ("row 0 ~File: Korvex.DOC\n"
                    "row 1 ~% The installed copy\n"
                    "row 24 ~Navigate: PGDN, PGUP, END, HOME\n")


def write_case(directory, files):
    os.makedirs(directory)
    for name, text in files.items():
        with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
            f.write(text)


def run_case(korvex, case_dir):
    result = subprocess.run([sys.executable, RUN_CASE, korvex, case_dir], capture_output=True,
                            text=True, timeout=60, stdin=subprocess.DEVNULL)
    return result.returncode == 0, result.stdout + result.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        bare = os.path.join(scratch, "bare")
        os.makedirs(bare)
        bare_korvex = os.path.join(bare, "korvex")
        shutil.copy2(KORVEX, bare_korvex)
        for name, files in SCENARIOS.items():
            case_dir = os.path.join(scratch, "cases", name)
            write_case(case_dir, files)
            ok, output = run_case(bare_korvex, case_dir)
            if not ok:
                failures.append(f"{name}:\n{output}")

        installed = os.path.join(scratch, "installed")
        os.makedirs(installed)
        installed_korvex = os.path.join(installed, "korvex")
        shutil.copy2(KORVEX, installed_korvex)
        with open(os.path.join(installed, "Korvex.DOC"), "w") as f:
            f.write("% The installed copy\nplain\n")
        for name, extra in (("installed-unmapped", None), ("installed-on-drive-d", installed)):
            files = {"keys": INSTALLED_KEYS, "expect": INSTALLED_EXPECT}
            if extra:
                files["args"] = f"--drive D:={extra}\n"
            case_dir = os.path.join(scratch, "cases", name)
            write_case(case_dir, files)
            ok, output = run_case(installed_korvex, case_dir)
            if not ok:
                failures.append(f"{name}:\n{output}")
    for failure in failures:
        print("FAIL", failure)
    print("ok" if not failures else f"{len(failures)} scenario(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
