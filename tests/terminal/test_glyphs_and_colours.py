"""The key test's character table shows all 256 code-page characters as their Unicode
glyphs, every row exactly 80 cells wide, and its colour chart shows attributes in their
colours: directly on terminals of 16 colours or more, as colour & 7 plus bold on one of
8 with only 64 colour pairs (xterm)."""

import sys

from tmux_pane import Failures, Pane, ansi_of_pc, expected_glyph, parse_sgr_screen, require_tmux

TABLE_TOP = 5
GLYPH_COLUMN = 3
CHART_COLUMN = 43
# The whole chart: every attribute with a background of 0-7, the ones Korvex uses
# (0x07, 0x0F, 0x1F, 0x4E, 0x70, ...) among them.
ATTRIBUTES = range(0x80)


def check_glyphs(pane, term, failures):
    lines = pane.lines()
    failures.check(len(lines) == 25, f"{term}: {len(lines)} rows captured")
    for number, line in enumerate(lines):
        failures.check(
            len(line) == 80, f"{term}: row {number} is {len(line)} cells wide: {line!r}"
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


def expected_colours(attribute):
    """ANSI foreground and background; on 8 colours the light foregrounds come from
    bold, which the capture reports as the bright colour too."""
    return (ansi_of_pc(attribute & 15), ansi_of_pc(attribute >> 4))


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
        failures.check(
            (shown_fg, shown_bg) == expected_colours(attribute),
            f"{term}: attribute {attribute:02X} shown as fg {shown_fg} bg {shown_bg}, "
            f"expected {expected_colours(attribute)}",
        )


def run(korvex, term, failures):
    with Pane(term) as pane:
        pane.start_korvex(korvex, "--key-test")
        if not failures.check(
            pane.wait_for("Press Escape twice"), f"{term}: the key test did not appear"
        ):
            print(pane.text())
            return
        check_glyphs(pane, term, failures)
        check_colours(pane, term, failures)
        pane.send("Escape")
        pane.wait_for("Key 1: Escape")
        pane.send("Escape")
        failures.check(pane.wait_for("EXIT=0"), f"{term}: the key test did not end")


def main():
    require_tmux()
    korvex = sys.argv[1]
    failures = Failures()
    # xterm has 8 colours and 64 pairs: light foregrounds through bold, and every
    # combination of the chart must still find a pair.
    for term in ["tmux-256color", "xterm-256color", "screen-256color", "xterm"]:
        run(korvex, term, failures)
    failures.finish()


if __name__ == "__main__":
    main()
