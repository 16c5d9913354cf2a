"""On a real terminal, a files run over a tree of four pages: the pages fill behind
their continuation headers, PageDown lets the walk go on, PageUp, Home and End move
through the history with the page number on the key line, the final page swallows its
first PageDown, and F10 on a file line leaves Korvex in that file's directory
(--cwd-file). Then a directories run of the same tree: one line per directory with its
count and bytes, and Enter on a line puts that directory into the menu.

Usage: test_catalog_paging_terminal.py KORVEX
"""

import os
import sys

from tmux_pane import Failures, Pane, require_tmux


def row(pane, number):
    lines = pane.lines()
    return lines[number] if number < len(lines) else ""


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        root = os.path.realpath(pane.root)
        for d in ("D1", "D2", "D3", "D4"):
            for i in range(1, 16):
                pane.write(f"WORK/{d}/F{i:02d}.TXT", f"{d}{i}\n")
            pane.write(f"WORK/{d}/SUB/S.TXT", "s\n")
        cwd_file = os.path.join(root, "cwd")
        pane.start_korvex(korvex, "--cwd-file", cwd_file, "--", "Y", "*.TXT")

        # Page 1: the first directory's header, its 15 files, totals, SUB's block and
        # the start of D2, 23 lines in all; the pointer on the first file line.
        page1 = pane.wait_for(r"Page: 1")
        if not failures.check(page1, "the first page did not come:\n" + pane.text()):
            failures.finish()
        failures.check("C:\\WORK\\D1" in row(pane, 0), "row 0 is not D1's header: " + row(pane, 0))
        failures.check(row(pane, 1).startswith("\u2192  F01      TXT"),
                       "the pointer is not on the first file line: " + row(pane, 1))
        failures.check("F02      TXT" in row(pane, 22), "row 22 is not D2's F02: " + row(pane, 22))
        failures.check(row(pane, 23).strip() == "", "row 23 of page 1 is not empty")

        # Page 2 opens with D2's continuation header and holds 24 lines.
        pane.send("NPage")
        failures.check(pane.wait_for(r"Page: 2"), "PageDown did not show page 2")
        failures.check("C:\\WORK\\D2" in row(pane, 0) and "Continued" in row(pane, 0),
                       "page 2 does not open with D2's continuation: " + row(pane, 0))
        failures.check("F03      TXT" in row(pane, 1), "page 2 row 1: " + row(pane, 1))
        failures.check(row(pane, 23).strip() != "", "page 2 does not fill row 23")

        pane.send("NPage")
        failures.check(pane.wait_for(r"Page: 3"), "PageDown did not show page 3")
        pane.send("NPage")
        final = pane.wait_for(r"Page: 4")
        failures.check(final, "PageDown did not show page 4")
        failures.check(pane.wait_for(r"8 directories\s+64 files"),
                       "the summary line is missing:\n" + pane.text())
        failures.check(pane.wait_for(r"bytes free"), "the free-space line is missing")

        # The history: Home, End, PageUp, each with its page number.
        for key, number in (("Home", 1), ("End", 4), ("PPage", 3), ("NPage", 4)):
            pane.send(key)
            failures.check(pane.wait_for(rf"(?m)Page: {number}\s*$"),
                           f"{key} did not show page {number}:\n" + row(pane, 24))
        failures.check("Continued" in row(pane, 0), "page 4 is not the stored page 4")

        # The final page swallows one PageDown: Home after it still pages the catalog
        # (on the menu it would not show page 1), and End comes back.
        pane.send("NPage")
        pane.send("Home")
        failures.check(pane.wait_for(r"(?m)Page: 1\s*$"),
                       "the first PageDown left the final page:\n" + pane.text())
        pane.send("End")
        failures.check(pane.wait_for(r"(?m)Page: 4\s*$"), "End did not show page 4 again")

        # F10 on SUB's file line: Korvex ends in that directory.
        sub_row = next((n for n, line in enumerate(pane.lines())
                        if "S        TXT" in line), None)
        if failures.check(sub_row is not None, "SUB's file line is not on page 4"):
            # S.TXT is the page's last file line: Down stops there.
            for _ in range(23):
                pane.send("Down")
            failures.check(pane.wait_for(lambda _: row(pane, sub_row).startswith("\u2192")),
                           "Down did not reach SUB's file line:\n" + pane.text())
            pane.send("F10")
            failures.check(pane.wait_for(r"EXIT=0"), "F10 did not end Korvex normally")
            try:
                with open(cwd_file) as f:
                    left_in = f.read().strip()
            except OSError:
                left_in = None
            failures.check(left_in == os.path.join(root, "WORK", "D4", "SUB"),
                           f"F10 left Korvex in {left_in!r}")

        # The directories run: from the menu, C:\WORK with its subdirectories, F6.
        pane.type_line("clear")
        pane.start_korvex(korvex)
        failures.check(pane.wait_for(r"Drives\\Directories C:\\WORK<N>"), "no menu")
        pane.send("C-t")
        pane.send("-l", "C:\\WORK<Y>")
        pane.send("F6")
        # WORK itself holds no file; with "*.*" and no filter every directory is listed.
        failures.check(pane.wait_for(r"9 directories\s+64 files"),
                       "the directory catalog did not end:\n" + pane.text())
        failures.check(row(pane, 0).startswith("\u2192C:\\WORK ")
                       and row(pane, 0)[48:55] == "0 files",
                       "row 0 is not WORK with no files: " + row(pane, 0))
        failures.check(row(pane, 1).startswith("\u258cC:\\WORK\\D1 ")
                       and row(pane, 1)[47:55] == "15 files",
                       "row 1 is not D1 with its count in columns 47-48: " + row(pane, 1))
        failures.check(row(pane, 2).startswith("\u258cC:\\WORK\\D1\\SUB ")
                       and row(pane, 2)[48:54] == "1 file",
                       "row 2 is not D1\\SUB with its count: " + row(pane, 2))
        for _ in range(3):
            pane.send("Down")
        failures.check(pane.wait_for(lambda _: row(pane, 3).startswith("\u2192C:\\WORK\\D2")),
                       "Down did not reach D2:\n" + pane.text())
        pane.send("Enter")
        failures.check(pane.wait_for(r"Drives\\Directories C:\\WORK\\D2_"),
                       "Enter did not put D2 into the menu:\n" + pane.text())
        pane.send("Escape")
        failures.check(pane.wait_for(r"EXIT=0"), "Korvex did not end normally")
    failures.finish()


if __name__ == "__main__":
    main()
