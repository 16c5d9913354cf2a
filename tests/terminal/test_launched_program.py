"""A program launched from a catalog (A: the user's editor, here a small script) gets
the terminal as a shell would give it: the normal screen, the cursor shown, line editing
and echo on. Ctrl-C during it is the program's and leaves Korvex running; Ctrl-Z stops
both and fg continues both; a resize while it runs is taken up. Afterwards Korvex draws
its catalog again and takes keys as before."""

import os
import re
import sys

from tmux_pane import Failures, Pane, require_tmux

CHILD = """#!/bin/sh
stty -a > "$KX_MODES"
echo "CHILD-RUNNING $1"
trap 'echo CHILD-GOT-INT' INT
line=
until [ "$line" = done ]; do read line; done
"""

FILE_LINE = r"→  A        TXT"
KEY_LINE = r"Help:F1, Return:ESC"


def prepare(pane):
    work = os.path.dirname(pane.write("WORK/A.TXT", "alpha\n"))
    script = pane.write("child.sh", CHILD, mode=0o755)
    return work, script, os.path.join(pane.root, "modes")


def start_on_catalog(pane, korvex, what, failures):
    work, script, modes = prepare(pane)
    pane.type_line(
        f"clear; cd {work} && VISUAL={script} KX_MODES={modes} "
        f"{korvex} --drive C:={pane.root} -- '*.TXT'; echo EXIT=$?"
    )
    ok = pane.wait_for(FILE_LINE) is not None
    failures.check(ok, f"{what}: no catalog with A.TXT:\n{pane.text()}")
    return ok, modes


def launch(pane, what, failures):
    pane.send("a")
    ok = pane.wait_for(r"(?m)^CHILD-RUNNING .*A\.TXT") is not None
    failures.check(ok, f"{what}: the program was not launched:\n{pane.text()}")
    return ok


def start_and_launch(pane, korvex, what, failures):
    """The catalog of A.TXT, then A on it; the file the program writes its terminal
    modes to, or None when either step failed."""
    ok, modes = start_on_catalog(pane, korvex, what, failures)
    if not ok or not launch(pane, what, failures):
        return None
    return modes


def check_child_terminal(pane, modes, what, failures):
    failures.check(
        pane.display("#{alternate_on}") == "0", f"{what}: the program is not on the normal screen"
    )
    failures.check(
        pane.display("#{cursor_flag}") == "1", f"{what}: the cursor is hidden for the program"
    )
    with open(modes) as f:
        words = re.split(r"[\s;]+", f.read())
    for mode in ["icanon", "echo", "isig", "icrnl", "opost"]:
        failures.check(mode in words, f"{what}: the program got the terminal with {mode} off")


def back_in_catalog(pane, what, failures):
    redrawn = pane.wait_for(
        lambda text: pane.display("#{alternate_on}") == "1"
        and re.search(FILE_LINE, text)
        and re.search(KEY_LINE, text)
        and "CHILD" not in text
    )
    failures.check(redrawn, f"{what}: the catalog was not drawn again:\n{pane.text()}")


def escape_from_menu(pane, what, failures):
    """From the catalog: Escape to the menu, then Escape on it."""
    pane.send("Escape")
    failures.check(pane.wait_for(r"Drives\\Directories"), f"{what}: no menu after Escape")
    pane.send("Escape")


def leave(pane, what, failures):
    escape_from_menu(pane, what, failures)
    failures.check(pane.wait_for(r"(?m)^EXIT=0$"), f"{what}: Korvex did not end with 0")


def interrupt_and_resize(korvex, failures):
    what = "launch, Ctrl-C and resize"
    with Pane("tmux-256color") as pane:
        modes = start_and_launch(pane, korvex, what, failures)
        if modes is None:
            return
        check_child_terminal(pane, modes, what, failures)
        pane.send("C-c")
        failures.check(
            pane.wait_for("CHILD-GOT-INT"), f"{what}: Ctrl-C did not reach the program"
        )
        pane.resize(100, 30)
        pane.type_line("done")
        back_in_catalog(pane, what, failures)
        lines = pane.lines()
        failures.check(
            lines[0].startswith("▌ C:\\WORK") and len(lines) == 30,
            f"{what}: the catalog is not at the top left of the larger terminal",
        )
        failures.check("EXIT=" not in pane.text(), f"{what}: Korvex ended with the program")
        pane.resize(80, 25)
        leave(pane, what, failures)


def stop_and_continue(korvex, failures):
    what = "launch, Ctrl-Z and fg"
    with Pane("tmux-256color") as pane:
        if start_and_launch(pane, korvex, what, failures) is None:
            return
        pane.send("C-z")
        if not failures.check(pane.wait_for("Stopped"), f"{what}: Ctrl-Z stopped nothing"):
            return
        # The shell reads only its own line; the next one waits for the program.
        pane.type_line("fg")
        pane.type_line("done")
        back_in_catalog(pane, what, failures)
        escape_from_menu(pane, what, failures)
        failures.check(
            pane.wait_for(lambda _: pane.display("#{alternate_on}") == "0"),
            f"{what}: Korvex did not end",
        )


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    interrupt_and_resize(korvex, failures)
    stop_and_continue(korvex, failures)
    failures.finish()


if __name__ == "__main__":
    main()
