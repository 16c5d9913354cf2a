"""Korvex's code-page glyphs for Python tests (the same table as the program's own).

GLYPHS[b] is the character shown for byte b: bytes 0x20-0x7E and 0x80-0xFE as the
cp437 codec has them, 0x01-0x1F and 0x7F as their display glyphs, 0x00 as a blank and
0xFF as a no-break space. to_bytes() turns screen text back into code-page bytes.
"""

_CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

GLYPHS = [_CONTROL_GLYPHS[b] if b < 0x20 else
          "⌂" if b == 0x7F else
          "\u00a0" if b == 0xFF else
          bytes([b]).decode("cp437")
          for b in range(256)]

_BYTES = {}
for _b in range(255, 0, -1):
    _BYTES[GLYPHS[_b]] = _b
_BYTES[" "] = 0x20


def to_glyphs(data):
    """Code-page bytes to the text the screen shows."""
    return "".join(GLYPHS[b] for b in data)


def to_bytes(text, unknown=ord("?")):
    """Screen text back to code-page bytes; a character outside the table becomes '?'."""
    return bytes(_BYTES.get(ch, unknown) for ch in text)
