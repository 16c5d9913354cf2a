#!/usr/bin/env python3
"""The printed catalog is what the page painter shows, page after page.

The same run (a tree that fills three pages, with a continuation header, a read-only
and a hidden file) is made twice: once browsed through a key script that dumps every
page, once with --print. Each painted row, with its invisible mark column blank and
its trailing blanks cut, must be the printed line, in the same order; the totals lines
without the character the painter skips, UTF-8 throughout.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import run_korvex  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
PAGES = 6  # more rounds than the run has pages; the rest dump the menu


def build_tree(root):
    work = os.path.join(root, "WORK")
    for sub, count in (("", 5), ("BIG", 30), ("BIG/INNER", 3), ("SMALL", 2)):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
        for i in range(count):
            path = os.path.join(work, sub, "F%02d.TXT" % i)
            with open(path, "wb") as f:
                f.write(b"y" * (i * 37 + 1))
            os.utime(path, (1000000000 + i * 3600, 1000000000 + i * 3600))
    os.chmod(os.path.join(work, "F01.TXT"), 0o444)
    with open(os.path.join(work, ".secret.txt"), "wb") as f:
        f.write(b"s")
    return work


def painted_lines(root, work):
    _, dumps = run_korvex(KORVEX, root, "wait snap PgDn\n" * PAGES, ["Y", "*.TXT"], cwd=work)
    lines, seen_final = [], False
    for rows in dumps:
        page = rows[:24]
        if seen_final or "Help:F1" not in rows[24]:
            break
        for row in page:
            text = (" " + row[1:]).rstrip()
            if text:
                lines.append(text)
        # The final page is dumped twice: its first PageDown is swallowed.
        if any("bytes free" in r for r in page):
            seen_final = True
    return lines


def printed_lines(root, work):
    run = subprocess.run([KORVEX, "--drive", "C:=" + root, "--print", "--clock",
                          "2026-12-22T10:30:00", "--", "Y", "*.TXT"],
                         cwd=work, capture_output=True, timeout=60, check=True)
    return [line.rstrip() for line in run.stdout.decode("utf-8").splitlines() if line.strip()]


def without_free_figure(lines):
    """Free space moves between the two runs; its line must still be there, ending in 49."""
    return ["free space ending in column %d" % (len(line) - len(" bytes free") - 1)
            if re.match(r"^ +[\d,]+ bytes free$", line) else line for line in lines]


def main():
    with tempfile.TemporaryDirectory() as root:
        work = build_tree(root)
        painted = without_free_figure(painted_lines(root, work))
        printed = without_free_figure(printed_lines(root, work))
        if not any("Continued" in line for line in painted):
            sys.exit("the tree did not fill a page: no continuation header was painted")
        if painted != printed:
            report = ["painted and printed catalogs differ:"]
            for i in range(max(len(painted), len(printed))):
                a = painted[i] if i < len(painted) else "<none>"
                b = printed[i] if i < len(printed) else "<none>"
                if a != b:
                    report.append("line %d\n  painted |%s|\n  printed |%s|" % (i + 1, a, b))
            sys.exit("\n".join(report[:20]))


if __name__ == "__main__":
    main()
