"""Delete, copy and move on a real terminal: the question and the alert lines in white on
red on row 24, the copy prompt in white on green with the cursor shown in its field,
the "Copied" note on row 23, and the DELETED and MOVED marks on their lines, with the
files on disk as the screen says.

Usage: test_actions_terminal.py KORVEX
"""

import os
import sys

from tmux_pane import Failures, Pane, colours_of, require_tmux


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color", width=100, height=30) as pane:
        work = os.path.join(pane.root, "WORK")
        os.makedirs(os.path.join(work, "SUB"))
        for name in ("A.TXT", "B.TXT", "C.TXT"):
            pane.write(f"WORK/{name}", name + "\n")

        def row(n):
            return pane.lines()[n]

        pane.start_korvex(korvex, "--", "*.TXT")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown")

        # D on A.TXT: the question, then Y deletes it and marks its line.
        pane.send("d")
        failures.check(pane.wait_for(r"(?m)^ {19}Press Y to Delete this file"),
                       "the delete question is not on row 24: " + row(24))
        # A blank shows only its background.
        failures.check(pane.colours(24, 19) == colours_of(0x4F) and
                       pane.colours(24, 0)[1] == colours_of(0x4F)[1],
                       "the question is not white on red: "
                       f"{pane.colours(24, 0)} {pane.colours(24, 19)}")
        pane.send("y")
        failures.check(pane.wait_for(r"\*\*\*\*\*\*\*\*\*\*\* DELETED"),
                       "the deleted line is not marked")
        failures.check(not os.path.exists(os.path.join(work, "A.TXT")), "A.TXT is still there")

        # C on B.TXT (the pointer moved to it): the prompt, its cursor, then "Copied".
        pane.wait_for(r"Page: 1")
        pane.send("c")
        failures.check(pane.wait_for(r"Copy Directory: +_+"), "the copy prompt is not shown")
        failures.check(row(24).startswith(" New File Name:"),
                       "the name field is not on row 24: " + row(24))
        failures.check(pane.colours(23, 0) == colours_of(0x2F),
                       f"the prompt is not white on green: {pane.colours(23, 0)}")
        failures.check(pane.wait_for(lambda t: pane.cursor() == (23, 18, "1")),
                       f"the cursor is not shown in the directory field: {pane.cursor()}")
        pane.tmux("send-keys", "-l", "SUB")
        pane.send("Enter", "Enter")
        failures.check(pane.wait_for(r"(?m)^Copied {12}"),
                       "the Copied note is not on row 23: " + row(23))
        failures.check(pane.colours(23, 0) == colours_of(0x4F),
                       "the Copied note is not white on red")
        with open(os.path.join(work, "SUB", "B.TXT")) as f:
            failures.check(f.read() == "B.TXT\n", "the copy does not hold the file's bytes")
        pane.send("x")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not painted again")
        failures.check(pane.wait_for(lambda t: pane.cursor()[2] == "0"),
                       "the cursor stays shown after the prompt")

        # M on B.TXT onto the copy: refused on row 24, both files kept.
        pane.send("m")
        pane.wait_for(r"Move Directory:")
        pane.tmux("send-keys", "-l", "SUB")
        pane.send("Enter", "Enter")
        failures.check(pane.wait_for(r" File already exists - Cannot OverWrite"),
                       "a move onto an existing file is not refused: " + row(24))
        failures.check(os.path.exists(os.path.join(work, "B.TXT")), "B.TXT is gone")
        pane.send("x")
        pane.wait_for(r"Page: 1")

        # M into WORK\SUB under another name: MOVED, the file there.
        pane.send("m")
        pane.wait_for(r"Move Directory:")
        pane.send("Enter")
        pane.tmux("send-keys", "-l", "NEW.*")
        pane.send("Enter")
        failures.check(pane.wait_for(r"(?m)^Moved {13}"),
                       "the Moved note is not on row 23: " + row(23))
        pane.send("x")
        failures.check(pane.wait_for(r"\*\*\*\*\*\*\*\*\*\*\* MOVED"),
                       "the moved line is not marked")
        failures.check(os.path.exists(os.path.join(work, "SUB", "NEW.TXT")) and
                       not os.path.exists(os.path.join(work, "B.TXT")),
                       "B.TXT was not moved to SUB\\NEW.TXT")

        pane.leave_korvex(failures)
    failures.finish()


if __name__ == "__main__":
    main()
