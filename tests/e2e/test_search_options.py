#!/usr/bin/env python3
"""Every menu field given as an option selects what the same search typed into the menu
selects: for each row, `--print` with the options and a command tail, and `--print`
with a key script that types the same values into the menu and presses F5 (F6 for
--dirs), must give the same catalog, and one that differs from the search without
the option (so that an option that did nothing would be found). Without a command
tail the options fill the menu in: F5 alone then runs the same search.

Usage: test_search_options.py KORVEX
"""
import datetime
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report  # noqa: E402
from run_case import DEFAULT_CLOCK as CLOCK  # noqa: E402

KORVEX = sys.argv[1]

FILES = {
    # name: (content, date)
    "A.C": ("the mutex is here\n", "2020-01-01"),
    "B.C": ("mutex_lock();\n", "2020-06-15"),
    "C.C": ("Mutex upper\n", "2020-12-31"),
    "D.C": ("struct\n   mutex m;\n", "2019-05-05"),
    "E.C": ("alpha only\n", "2021-01-01"),
    "F.C": ("beta only\n", "2020-06-14"),
    "G.C": ("alpha and beta\n", "2020-06-16"),
    "H.TXT": ("mutex in text\n", "2022-02-02"),
    "J.C": ("x" * 6000, "2022-03-03"),
    "SUB/I.C": ("premutex\n", "2020-06-15"),
    "SUB/K.C": ("nothing\n", "2023-01-01"),
}

# The menu from its start: Directories, then Files; the keys then stand on Exclude.
TYPED_START = '"C:\\<Y>" Enter "{files}" Enter '
TO_DATE = 'Enter Enter '           # Exclude, the empty search string: Date?
TO_SIZE = TO_DATE + 'Enter '       # Date? left as it is: Size?

ROWS = [
    # (what, options, files, keys typed after the start)
    ("string", ["--string", "mutex"], "Y *.C", 'Enter "mutex" F5'),
    ("whole word", ["--string", "mutex", "--word", "W"], "Y *.C", 'Enter "mutex" Enter "W" F5'),
    ("word start", ["--string", "mut", "--word", "s"], "Y *.C", 'Enter "mut" Enter "S" F5'),
    ("word end", ["--string", "tex", "--word", "E"], "Y *.C", 'Enter "tex" Enter "E" F5'),
    ("exact case", ["--string", "Mutex", "--exact-case"], "Y *.C",
     'Enter "Mutex" Enter Enter "N" F5'),
    ("skip spaces", ["--string", "struct mutex", "--skip-spaces"], "Y *.C",
     'Enter "struct mutex" Enter Enter Enter "Y" F5'),
    ("second string", ["--string", "alpha", "--string2", "beta"], "Y *.C",
     'Enter "alpha" Enter Enter Enter Enter "beta" F5'),
    ("both strings", ["--string", "alpha", "--string2", "beta", "--both"], "Y *.C",
     'Enter "alpha" Enter Enter Enter Enter "beta" Enter Enter Enter Enter "Y" F5'),
    ("both given first", ["--both", "--string", "alpha", "--string2", "beta"], "Y *.C",
     'Enter "alpha" Enter Enter Enter Enter "beta" Enter Enter Enter Enter "Y" F5'),
    ("options of the second string", ["--string", "alpha", "--string2", "ta", "--word", "E"],
     "Y *.C", 'Enter "alpha" Enter Enter Enter Enter "ta" Enter "E" F5'),
    ("exclude", ["--exclude", "TXT"], "Y *.*", '"TXT" F5'),
    ("date between", ["--date", "2020-01-01..2020-06-15"], "Y *.C",
     TO_DATE + '"Y" Enter "20" "01" "01" "20" "06" "15" F5'),
    ("date after", ["--date", "2020-06-15.."], "Y *.C",
     TO_DATE + '"Y" Down Enter "20" "06" "15" F5'),
    ("date before", ["--date", "..2020-06-15"], "Y *.C",
     TO_DATE + '"Y" Down Down Enter "20" "06" "15" F5'),
    ("date on", ["--date", "2020-06-15"], "Y *.C",
     TO_DATE + '"Y" Down Down Down Enter "20" "06" "15" F5'),
    ("size between", ["--size", "15..100"], "Y *.C",
     TO_SIZE + '"Y" Enter "15" Enter "100" F5'),
    ("size greater", ["--size", "1,000.."], "Y *.C", TO_SIZE + '"Y" Down Enter "1,000" F5'),
    ("size less", ["--size", "..15"], "Y *.C", TO_SIZE + '"Y" Down Down Enter "15" F5'),
    ("size equal", ["--size", "6000"], "Y *.C", TO_SIZE + '"Y" Down Down Down Enter "6000" F5'),
    ("directories", ["--string", "mutex", "--dirs"], "Y *.C", 'Enter "mutex" F6'),
    ("several fields", ["--string", "mutex", "--date", "..2020-12-31", "--size", "..15"],
     "Y *.C", 'Enter "mutex" Enter Enter Enter Enter Enter Enter Enter Enter Enter '
     '"Y" Down Down Enter "20" "12" "31" "Y" Down Down Enter "15" F5'),
]


def plant(root):
    for name, (content, day) in FILES.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(content)
        at = datetime.datetime.fromisoformat(day + "T12:00:00").timestamp()
        os.utime(path, (at, at))


def catalog(root, arguments):
    ran = subprocess.run([KORVEX, "--drive", f"C:={root}", "--clock", CLOCK, "--print",
                          *arguments], cwd=root, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=60)
    # The free space is the disk's, which other programs change between two runs.
    lines = [line for line in ran.stdout.decode("utf-8", "replace").splitlines()
             if "bytes free" not in line]
    return ran.returncode, ran.stderr.decode("utf-8", "replace"), lines


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        plant(root)
        for what, options, files, keys in ROWS:
            plain_status, _, plain = catalog(root, ["--", *files.split()])
            status, error, given = catalog(root, [*options, "--", *files.split()])
            typed_status, typed_error, typed = catalog(
                root, ["--keys-text", TYPED_START.format(files=files) + keys])
            if status != 0 or typed_status != 0 or plain_status != 0:
                failures.append(f"{what}: status {status} / typed {typed_status}: "
                                f"{error!r} {typed_error!r}")
            elif given != typed:
                failures.append(f"{what}: the options give\n" + "\n".join(given) +
                                "\n  the menu gives\n" + "\n".join(typed))
            elif given == plain:
                failures.append(f"{what}: the option changed nothing\n" + "\n".join(given))

        # No command tail: the menu opens filled in, and F5 runs that search.
        options = ["--string", "mutex", "--word", "W", "--size", "..100"]
        _, _, given = catalog(root, [*options, "--", "*.*"])
        _, _, filled = catalog(root, [*options, "--keys-text", 'Enter "*.*" Enter F5'])
        if given != filled:
            failures.append("filled-in menu then F5:\n" + "\n".join(filled) +
                            "\n  the options with a tail:\n" + "\n".join(given))
        screens = os.path.join(root, "..", os.path.basename(root) + ".screens")
        subprocess.run([KORVEX, "--drive", f"C:={root}", "--clock", CLOCK, *options,
                        "--keys-text", "snap Esc", "--screen-out", screens], cwd=root,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        with open(screens, encoding="utf-8") as f:
            shown = f.read()
        os.remove(screens)
        for part in ("Search string #1  mutex___", "Word Options (W/C/S/E) W", "Size? Y"):
            if part not in shown:
                failures.append(f"the menu does not show {part!r}")

    return report("menu fields as options", failures)


if __name__ == "__main__":
    sys.exit(main())
