"""The terminal's cursor is where the screen has it and shown only when the screen says
so: visible in the menu's first field, hidden on the key test's screen."""

import os
import sys

from tmux_pane import Failures, Pane, require_tmux


def cursor(pane):
    return pane.display("#{cursor_x},#{cursor_y},#{cursor_flag}")


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    for term in ["tmux-256color", "screen-256color"]:
        with Pane(term) as pane:
            pane.start_korvex(korvex)
            shown = pane.wait_for(r"Korvex Version 5\.2S[\s\S]*Drives\\Directories")
            if failures.check(shown, f"{term}: no menu:\n{pane.text()}"):
                # The clock is drawn every second with the cursor hidden meanwhile;
                # what reaches the terminal is the cursor back in its field.
                at = pane.wait_for(lambda _: cursor(pane) == "23,4,1", timeout=5)
                failures.check(at, f"{term}: menu cursor at {cursor(pane)}, expected 23,4,1")
            pane.send("Escape")
            failures.check(pane.wait_for(r"(?m)^EXIT=0$"), f"{term}: the menu did not end")

            pane.start_korvex(korvex, "--key-test")
            if failures.check(pane.wait_for("No key yet"), f"{term}: no key test"):
                failures.check(
                    pane.wait_for(lambda _: cursor(pane).endswith(",0"), timeout=5),
                    f"{term}: the cursor is shown on the key test ({cursor(pane)})",
                )
            pane.send("Escape")
            pane.wait_for("Key 1: Escape")
            pane.send("Escape")
            failures.check(pane.wait_for(r"(?m)^EXIT=0$"), f"{term}: the key test did not end")
    failures.finish()


if __name__ == "__main__":
    main()
