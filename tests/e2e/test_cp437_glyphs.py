#!/usr/bin/env python3
"""The screen dump shows every code-page byte as the glyph of Korvex's table.

    test_cp437_glyphs.py KORVEX

Runs the key test (its chart shows bytes 00-FF, sixteen to a row, from row 5, in
columns 3, 5, 7, ...) under a key script and compares each glyph of the dump with
tests/e2e/cp437.py, the table that Python tests use to read screens.
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cp437  # noqa: E402
import run_case  # noqa: E402


def main(korvex):
    korvex = os.path.abspath(korvex)
    with tempfile.TemporaryDirectory(prefix="korvex-glyphs-") as base:
        screens = os.path.join(base, "screens")
        ran = subprocess.run([korvex, "--key-test", "--drive", "C:=" + base, "--keys-text", "snap",
                              "--screen-out", screens], cwd=base, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=30)
        if ran.returncode != 3:
            print("korvex --key-test ended with %d, expected 3\n%s" %
                  (ran.returncode, ran.stderr.decode(errors="replace")))
            return 1
        with open(screens, encoding="utf-8") as f:
            dump = run_case.parse_dumps(f.read())[0]
    wrong = []
    for byte in range(256):
        row = 5 + byte // 16
        column = 3 + 2 * (byte % 16)
        shown = dump.rows[row][column]
        if shown != cp437.GLYPHS[byte]:
            wrong.append("%02X shown as %r, table says %r" % (byte, shown, cp437.GLYPHS[byte]))
    if wrong:
        print("glyphs differ:\n  " + "\n  ".join(wrong))
        print(dump.text())
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
