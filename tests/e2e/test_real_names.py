#!/usr/bin/env python3
"""Host names on the file lines of files shown by an alias.

One tree holds 8.3 names (upper and lower case), long names, accented and other UTF-8
names, bytes that are not UTF-8, a hidden and a read-only long name, and enough long
names to fill a second page. Each file line is checked in the printed catalog (the
text from column 52 on, after the attribute words, cut at column 78); the painted
pages must show the very same lines, and page 1 must be unchanged after paging on and
back, since the stored page is what the painter shows again.

Usage: test_real_names.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report, run_korvex  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
WHEN = 1000000000  # 2001-09-09

LONG = "a-very-long-file-name-that-goes-on-and-on-forever.txt"

# host name -> (read-only, the text of the line from column 52 on; None: the line ends
# with the time in column 49).
NAMES = {
    b"README.TXT": (False, None),
    b"notes.txt": (False, None),  # differs from its 8.3 form only in case
    b"project plan.txt": (False, "project plan.txt"),
    "caf\u00e9 \u00fc\u00df.txt".encode(): (False, "caf\u00e9 \u00fc\u00df.txt"),  # CP437 glyphs
    "\u20acuro \u65e5.txt".encode(): (False, "?uro ?.txt"),  # no CP437 glyph
    b"bad\xff\xfe\xc3name.txt": (False, "bad???name.txt"),  # not UTF-8
    b"tab\tand\x7fdel.txt": (False, "tab?and?del.txt"),  # control bytes
    b".hidden.txt": (False, "Hidden .hidden.txt"),
    LONG.encode(): (True, "ReadOnly " + LONG[:78 - 61 + 1]),  # cut at column 78
    b"foo.": (False, "foo."),
}
FILLERS = ["filler name %02d.txt" % i for i in range(25)]


def build_tree(root):
    work = os.path.join(root, "WORK")
    os.makedirs(work)
    for name, (read_only, _) in NAMES.items():
        path = os.path.join(work.encode(), name)
        with open(path, "wb") as f:
            f.write(b"x\n")
        os.utime(path, (WHEN, WHEN))
        if read_only:
            os.chmod(path, 0o444)
    for name in FILLERS:
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(b"y\n")
        os.utime(path, (WHEN, WHEN))
    return work


def environment(root):
    """The settings are kept beside the tree, never in the user's own directory."""
    return dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "config"))


def printed_lines(root, work):
    run = subprocess.run([KORVEX, "--drive", "C:=" + root, "--print", "--clock",
                          "2026-12-22T10:30:00", "--", "*.*"],
                         cwd=work, capture_output=True, timeout=60, check=True,
                         env=environment(root))
    return run.stdout.decode("utf-8").splitlines()


def file_lines_of(lines):
    """The file lines: those with a time in columns 44-49."""
    return [line for line in lines if len(line) >= 50 and line[46] == ":" and line[49] in "ap"]


def check_printed(lines, failures):
    file_lines = file_lines_of(lines)
    for name, (_, expected) in NAMES.items():
        if expected is None:
            short = name.decode().upper().split(".")
            columns = "%-8s %-3s" % (short[0], short[1] if len(short) > 1 else "")
            found = [line for line in file_lines if line[3:15] == columns]
            if len(found) != 1 or len(found[0]) != 50:
                failures.append("%r: expected its line to end with the time, got %r"
                                % (name, found))
            continue
        found = [line for line in file_lines if line[52:] == expected]
        if len(found) != 1:
            failures.append("%r: no single line shows %r from column 52; lines:\n%s"
                            % (name, expected, "\n".join(file_lines)))
            continue
        if "~" not in found[0][3:11]:
            failures.append("%r: the shown name is not an alias: %r" % (name, found[0]))
        if len(found[0]) > 79:
            failures.append("%r: the line passes column 78: %r" % (name, found[0]))
    fillers = [line for line in file_lines if line[52:].startswith("filler name ")]
    if len(fillers) != len(FILLERS):
        failures.append("expected %d filler lines, got %d" % (len(FILLERS), len(fillers)))


def painted_pages(root, work, failures):
    keys = "wait snap PgDn wait snap PgUp snap"
    _, dumps = run_korvex(KORVEX, root, keys, ["*.*"], cwd=work, env=environment(root))
    if len(dumps) < 3:
        failures.append("expected three dumps, got %d" % len(dumps))
        return []
    first, second, back = dumps[0], dumps[1], dumps[2]
    if back[:24] != first[:24]:
        failures.append("page 1 after PageDown and PageUp differs:\n%s\n---\n%s"
                        % ("\n".join(first), "\n".join(back)))
    lines = []
    for rows in (first, second):
        if "Help:F1" not in rows[24]:
            failures.append("not a catalog page:\n" + "\n".join(rows))
        for row in rows[:24]:
            text = (" " + row[1:]).rstrip()
            if text:
                lines.append(text)
    return lines


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        work = build_tree(root)
        printed = printed_lines(root, work)
        check_printed(printed, failures)
        painted = painted_pages(root, work, failures)
        shown = file_lines_of(painted)
        expected = [line.rstrip() for line in file_lines_of(printed)]
        if shown != expected:
            failures.append("painted file lines differ from the printed ones:\n%s\n---\n%s"
                            % ("\n".join(shown), "\n".join(expected)))
    return report("real names", failures)


if __name__ == "__main__":
    sys.exit(main())
