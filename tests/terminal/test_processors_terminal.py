"""On a real terminal, a processor gets the terminal: it writes on the plain screen and
reads what the user types there, and the catalog comes back when it ends. A program
that cannot be found is reported on that same plain screen, which waits for a key
before the catalog is drawn again.

Usage: test_processors_terminal.py KORVEX
"""

import os
import sys

from tmux_pane import Failures, Pane, require_tmux

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from korvex_run import settings_image  # noqa: E402


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        root = os.path.realpath(pane.root)
        pane.write("WORK/A.TXT", "alpha\n")
        pane.write("BIN/ASK", '#!/bin/sh\necho "CHILD GOT $1"\nprintf "ANSWER? "\nread answer\n'
                   f'echo "$answer" > {root}/ANSWER\n', mode=0o755)
        with open(os.path.join(root, "KORVEX.INI"), "wb") as f:
            f.write(settings_image({0: b"C:\\BIN\\ASK", 3: b"NOSUCHPROG"}))

        pane.start_korvex(korvex, "--", "A.TXT")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown")
        pane.send("e")
        got = pane.wait_for(r"CHILD GOT (\S+)")
        failures.check(got and got.group(1) == os.path.join(root, "WORK", "A.TXT"),
                       "the program did not get the file's host path: " + pane.text()[:400])
        failures.check(pane.wait_for(r"ANSWER\? "), "the program's prompt is not shown")
        pane.type_line("forty-two")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown after the program")
        answer_file = os.path.join(root, "ANSWER")
        failures.check(os.path.exists(answer_file) and
                       open(answer_file).read().strip() == "forty-two",
                       "the program could not read the terminal")

        pane.send("p", "3")
        failures.check(pane.wait_for(r"Bad command or file name: NOSUCHPROG"),
                       "a missing program is not reported: " + pane.text()[:400])
        failures.check(pane.wait_for(r"Press any key to continue"),
                       "the report does not wait for a key")
        pane.send("x")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown after the report")

        pane.leave_korvex(failures)
    failures.finish()


if __name__ == "__main__":
    main()
