"""On a real terminal, the README's shell function follows Korvex into the directory it
ends in: the start directory after Escape on the menu (even after a search elsewhere),
the directory of the file under the pointer after F10 in a catalog, and the start
directory again when that directory was removed just before F10.

Usage: test_leave_in_directory.py KORVEX
"""

import os
import shutil
import sys

from tmux_pane import Failures, Pane, require_tmux

_marks = 0


def shell_function(korvex, root):
    # The README's function, with the binary in place of scripts/run.sh.
    return (
        "kx() { local out dir; out=$(mktemp) || return; "
        f'{korvex} --drive C:={root} --cwd-file "$out" "$@"; '
        'dir=$(cat "$out" 2>/dev/null); rm -f "$out"; '
        '[ -n "$dir" ] && [ -d "$dir" ] && cd "$dir"; }'
    )


def korvex_ended(pane):
    # Keys typed too soon after Escape would reach Korvex as Alt+key: wait until the
    # shell has its terminal back.
    return pane.wait_for(lambda _: pane.display("#{pane_current_command}") == "bash")


def working_directory(pane):
    global _marks
    korvex_ended(pane)
    _marks += 1
    pane.type_line(f"echo PWD=$(pwd)=DONE{_marks}")
    # Anchored at the start of a line, so that the typed command itself never matches.
    found = pane.wait_for(rf"(?m)^PWD=(.*)=DONE{_marks}$")
    if not found:
        print(pane.text())
        return None
    return os.path.realpath(found.group(1))


def search_sub(pane):
    """From the menu: directory C:\\WORK\\SUB alone, F5; the catalog of its A.TXT, or None."""
    pane.send("C-t")
    pane.send("-l", "C:\\WORK\\SUB<N>")
    pane.send("F5")
    return pane.wait_for(r"A\s+TXT")


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        root = os.path.realpath(pane.root)
        pane.write("WORK/SUB/A.TXT", "text\n")
        pane.type_line(shell_function(korvex, root))

        pane.type_line(f"clear; cd {root}/WORK/SUB && kx")
        shown = pane.wait_for(r"Drives\\Directories C:\\WORK\\SUB<N>")
        failures.check(shown, "the menu did not show the start directory:\n" + pane.text())
        pane.send("Escape")
        failures.check(
            working_directory(pane) == f"{root}/WORK/SUB",
            "Escape on the menu did not leave the shell in the start directory",
        )

        # A search in the subdirectory from WORK, back to the menu, then Escape.
        pane.type_line(f"clear; cd {root}/WORK && kx")
        failures.check(pane.wait_for(r"C:\\WORK<N>"), "the menu did not start:\n" + pane.text())
        failures.check(search_sub(pane), "the catalog did not show A.TXT:\n" + pane.text())
        pane.send("Escape")
        failures.check(pane.wait_for(r"Drives\\Directories"), "no menu after the catalog")
        pane.send("Escape")
        failures.check(
            working_directory(pane) == f"{root}/WORK",
            "Escape after a search elsewhere did not return to the start directory",
        )

        # F10 on the file line: the shell follows into the file's directory.
        pane.type_line("clear; kx")
        failures.check(pane.wait_for(r"C:\\WORK<N>"), "the menu did not start again")
        failures.check(search_sub(pane), "the second catalog did not show A.TXT")
        pane.send("F10")
        failures.check(
            working_directory(pane) == f"{root}/WORK/SUB",
            "F10 did not leave the shell in the file's directory",
        )

        # F10 on the file line of a directory that another program removed just now:
        # Korvex stays, back on the menu, and leaves the shell where it started.
        pane.type_line(f"clear; cd {root}/WORK && kx")
        failures.check(pane.wait_for(r"C:\\WORK<N>"), "the menu did not start a third time")
        failures.check(search_sub(pane), "the third catalog did not show A.TXT")
        shutil.rmtree(os.path.join(root, "WORK", "SUB"))
        pane.send("F10")
        failures.check(
            pane.wait_for(r"Drives\\Directories"),
            "F10 into a removed directory did not return to the menu:\n" + pane.text(),
        )
        pane.send("Escape")
        failures.check(
            working_directory(pane) == f"{root}/WORK",
            "after F10 into a removed directory the shell did not stay in the start directory",
        )
    failures.finish()


if __name__ == "__main__":
    main()
