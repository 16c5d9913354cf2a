"""The viewer on a real terminal: the first page with the first hit on row 5 in the
string #1 colour, the moves and their line numbers, the clock on row 0 in yellow on
brown, the find line on row 24 and the find string's colour, F9 and F8 changing the
hit colours, and Q handing the catalog back. A wrapped line that runs onto row 24
leaves nothing of the hint behind it.

Usage: test_viewer_terminal.py KORVEX
"""

import os
import re
import sys

from tmux_pane import Failures, Pane, colours_of, parse_sgr_screen, require_tmux


def cell(pane, row, column):
    return parse_sgr_screen(pane.escaped_lines())[row][column]


def row_text(pane, row):
    return pane.lines()[row]


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color", width=100, height=30) as pane:
        extras = {50: " holds the needle", 70: " holds a pin"}
        pane.write("WORK/A.TXT", "".join(f"line {i}{extras.get(i, '')}\n" for i in range(1, 101)))
        pane.write("WORK/B.TXT", "needle 1\n"
                   + "".join(f"short {i}\n" for i in range(2, 23))
                   + " ".join(["abcd"] * 20) + " end.\n"
                   + "".join(f"short {i}\n" for i in range(24, 40)))

        pane.start_korvex(korvex)
        failures.check(pane.wait_for(r"Korvex Version 5\.2S"), "the menu is not shown")
        # Files stays *.*; string #1 "needle"; F5 searches WORK.
        pane.send("Enter", "Enter", "Enter")
        pane.tmux("send-keys", "-l", "needle")
        pane.send("F5")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown")

        pane.send("Enter")
        failures.check(pane.wait_for(r"Line: 46 +of 101 +File: A\.TXT +Quit: Q or ESC"),
                       "the first page does not start four lines before the hit: "
                       + row_text(pane, 0))
        failures.check(row_text(pane, 5).startswith("line 50 holds the needle"),
                       "the hit is not on row 5: " + row_text(pane, 5))
        char, fg, bg = cell(pane, 5, 0)
        failures.check((fg, bg) == colours_of(0x0A),
                       f"the hit line is not in the string #1 colour: {(fg, bg)}")
        failures.check((cell(pane, 4, 0)[1], cell(pane, 4, 0)[2]) == colours_of(0x0F),
                       "a line without a hit is not in the text colour")
        clock = pane.wait_for(lambda t: re.search(r"Dec|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|"
                                                  r"Oct|Nov", t.split("\n")[0][57:80]))
        failures.check(clock, "no clock on row 0 from column 57: " + row_text(pane, 0))
        _, fg, bg = cell(pane, 0, 60)
        failures.check((fg, bg) == colours_of(0x6E),
                       f"the clock is not yellow on brown: {(fg, bg)}")
        _, fg, bg = cell(pane, 0, 0)
        failures.check((fg, bg) == colours_of(0x6F), "row 0 is not in the prompt attribute")
        failures.check(row_text(pane, 24).startswith(
            " Press '\\' to search for another string,  Press the Spacebar for the next hit"),
            "the hint line is not on row 24: " + row_text(pane, 24))

        moves = [("PageDown", 69), ("Up", 68), ("Down", 69), ("End", 79), ("PageUp", 56),
                 ("Home", 1)]
        for key, top in moves:
            pane.send(key)
            failures.check(pane.wait_for(rf"Line: {top} +of 101"),
                           f"{key} does not show line {top} on top: " + row_text(pane, 0))
            failures.check(row_text(pane, 1).startswith(f"line {top}"),
                           f"{key}: row 1 does not hold line {top}: " + row_text(pane, 1))

        # The find line: "pin", the four options left at their defaults.
        pane.send("\\")
        failures.check(pane.wait_for(r" Find: +Word\? C  Case\? Y  Spaces\? N  Go Top\? Y"),
                       "the find line is not shown: " + row_text(pane, 24))
        failures.check(pane.wait_for(lambda t: pane.cursor() == (24, 7, "1")),
                       f"the cursor is not shown in the find field: {pane.cursor()}")
        pane.tmux("send-keys", "-l", "pin")
        pane.send("Enter", "Enter", "Enter", "Enter", "Enter")
        failures.check(pane.wait_for(r"Line: 66 +of 101"),
                       "the find string's first hit is not on row 5: " + row_text(pane, 0))
        failures.check(pane.wait_for(r" Press O for original strings, N for new one, B for both"),
                       "the hint with O, N and B is not shown: " + row_text(pane, 24))
        failures.check(pane.wait_for(lambda t: pane.cursor()[2] == "0"),
                       "the cursor stays shown after the find line")
        _, fg, bg = cell(pane, 5, 0)
        failures.check((fg, bg) == colours_of(0x0E),
                       f"the find string's line is not in its colour: {(fg, bg)}")

        # F9: the hit colours become backgrounds; F8: the next scheme.
        pane.send("F9")
        failures.check(pane.wait_for(lambda t: cell(pane, 5, 0)[1:] == colours_of(0x4F)),
                       f"F9 does not switch to background hits: {cell(pane, 5, 0)}")
        pane.send("F8")
        failures.check(pane.wait_for(lambda t: cell(pane, 4, 0)[1:] == colours_of(0x1F)),
                       f"F8 does not show the next scheme: {cell(pane, 4, 0)}")
        pane.send("F8", "F8", "F8", "F9")
        failures.check(pane.wait_for(lambda t: cell(pane, 4, 0)[1:] == colours_of(0x0F)),
                       "four F8 do not come back to the first scheme")

        pane.send("q")
        failures.check(pane.wait_for(r"Page: 1"), "Q does not hand the catalog back")

        # B.TXT wrapped: its long line ends on row 24, alone there.
        pane.send("Down", "w")
        failures.check(pane.wait_for(r"File: B\.TXT"), "W does not view B.TXT")
        failures.check(pane.wait_for(lambda t: row_text(pane, 24).rstrip() == "abcd abcd abcd "
                                     "abcd end."),
                       "row 24 does not hold the wrapped line's end alone: "
                       + repr(row_text(pane, 24)))

        pane.send("Escape")
        failures.check(pane.wait_for(r"Page: 1"), "Escape does not hand the catalog back")
        pane.leave_korvex(failures)
    failures.finish()


if __name__ == "__main__":
    main()
