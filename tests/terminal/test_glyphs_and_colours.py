"""The key test's character table shows all 256 code-page characters as their Unicode
glyphs, every row exactly 80 cells wide, and its colour chart shows attributes in their
colours: directly on terminals of 16 colours or more, as colour & 7 plus bold on one of
8 with only 64 colour pairs (xterm)."""

import re
import sys
import unicodedata

from tmux_pane import Failures, Pane, colours_of, expected_glyph, parse_sgr_screen, require_tmux

TABLE_TOP = 5
GLYPH_COLUMN = 3
CHART_COLUMN = 43
# The whole chart: every attribute with a background of 0-7, the ones Korvex uses
# (0x07, 0x0F, 0x1F, 0x4E, 0x70, ...) among them.
ATTRIBUTES = range(0x80)


def cell_width(char):
    """The cells a terminal gives a character: two for the East Asian wide ones, none
    for combining marks and format characters, else one."""
    if unicodedata.east_asian_width(char) in ("W", "F"):
        return 2
    if unicodedata.category(char) in ("Mn", "Me", "Cf") or ord(char) < 0x20:
        return 0
    return 1


def check_glyphs(pane, term, failures):
    lines = pane.lines()
    failures.check(len(lines) == 25, f"{term}: {len(lines)} rows captured")
    for number, line in enumerate(lines):
        # The capture holds one character per cell it reports (cells cleared by
        # erase-to-end-of-line are left out); a glyph the terminal takes as two cells,
        # or as none, would shift everything after it on the row.
        failures.check(len(line) <= 80, f"{term}: row {number} is {len(line)} cells: {line!r}")
        for column, char in enumerate(line):
            width = cell_width(char)
            failures.check(
                width == 1,
                f"{term}: row {number} column {column}: {char!r} takes {width} cells",
            )
    for high in range(16):
        row = lines[TABLE_TOP + high]
        for low in range(16):
            byte = high * 16 + low
            shown = row[GLYPH_COLUMN + 2 * low] if len(row) > GLYPH_COLUMN + 2 * low else ""
            failures.check(
                shown == expected_glyph(byte),
                f"{term}: byte {byte:02X} shows {shown!r}, expected {expected_glyph(byte)!r}",
            )


def check_colours(pane, term, failures):
    rows = parse_sgr_screen(pane.escaped_lines())
    for attribute in ATTRIBUTES:
        fg, bg = attribute & 15, attribute >> 4
        row = rows[TABLE_TOP + bg]
        column = CHART_COLUMN + 2 * fg
        if not failures.check(len(row) > column, f"{term}: chart row {bg} is short"):
            continue
        char, shown_fg, shown_bg = row[column]
        failures.check(
            char == "0123456789ABCDEF"[fg],
            f"{term}: chart cell for {attribute:02X} holds {char!r}",
        )
        # On 8 colours the light foregrounds come from bold, which the capture reports
        # as the bright colour too.
        failures.check(
            (shown_fg, shown_bg) == colours_of(attribute),
            f"{term}: attribute {attribute:02X} shown as fg {shown_fg} bg {shown_bg}, "
            f"expected {colours_of(attribute)}",
        )


def run(korvex, term, failures):
    with Pane(term) as pane:
        if not pane.start_key_test(korvex, failures, term, "Press Escape twice"):
            return
        check_glyphs(pane, term, failures)
        check_colours(pane, term, failures)
        pane.escape_twice(1)
        failures.check(pane.wait_for("EXIT=0"), f"{term}: the key test did not end")


# The frame and marker characters Korvex draws, and the line-drawing letter of the
# terminal's alternate character set that stands for each outside a UTF-8 locale.
ALTERNATE_GLYPHS = {
    0xC9: "l", 0xCD: "q", 0xBB: "k", 0xBA: "x", 0xC8: "m", 0xBC: "j", 0xC7: "t",
    0xB6: "u", 0xC4: "q", 0xDB: "0", 0xDC: "0", 0xDD: "0", 0xDE: "0", 0x1A: "+",
}


def alternate_cells(escaped_line):
    """(character, drawn from the alternate set) for each cell of a `capture-pane -e`
    row; SO and SI switch the set."""
    cells = []
    alternate = False
    for piece in re.split(r"(\x1b\[[0-9;]*[A-Za-z]|\x1b[()][0B])", escaped_line):
        if piece.startswith("\x1b"):
            if piece in ("\x1b(0",):
                alternate = True
            elif piece in ("\x1b(B",):
                alternate = False
            continue
        for c in piece:
            if c == "\x0e":
                alternate = True
            elif c == "\x0f":
                alternate = False
            else:
                cells.append((c, alternate))
    return cells


def run_without_utf8(korvex, failures):
    """In the C locale the frame, block and arrow characters come from the terminal's
    alternate character set, and no byte of the code page reaches the terminal raw."""
    what = "C locale"
    with Pane("tmux-256color", locale="C") as pane:
        if not pane.start_key_test(korvex, failures, what, "Press Escape twice"):
            return
        failures.check(
            all(ord(c) < 0x80 for c in pane.text()),
            f"{what}: characters beyond ASCII reached the terminal",
        )
        rows = [alternate_cells(line) for line in pane.escaped_lines()]
        for byte, letter in ALTERNATE_GLYPHS.items():
            row = rows[TABLE_TOP + byte // 16]
            column = GLYPH_COLUMN + 2 * (byte % 16)
            shown = row[column] if column < len(row) else None
            failures.check(
                shown == (letter, True),
                f"{what}: byte {byte:02X} shown as {shown}, expected {letter!r} from the "
                "alternate set",
            )
        pane.escape_twice(1)
        failures.check(pane.wait_for("EXIT=0"), f"{what}: the key test did not end")


def main():
    require_tmux()
    korvex = sys.argv[1]
    failures = Failures()
    # xterm has 8 colours and 64 pairs: light foregrounds through bold, and every
    # combination of the chart must still find a pair.
    for term in ["tmux-256color", "xterm-256color", "screen-256color", "xterm"]:
        run(korvex, term, failures)
    run_without_utf8(korvex, failures)
    failures.finish()


if __name__ == "__main__":
    main()
