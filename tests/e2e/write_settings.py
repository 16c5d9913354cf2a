#!/usr/bin/env python3
"""Writes a 640-byte settings file naming processors, for a case's tree.sh.

Usage: write_settings.py FILE [N=ENTRY]...
Entry 2 is DBASE unless given, as in the built-in settings; the others are empty.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import settings_image  # noqa: E402


def main(arguments):
    if not arguments:
        sys.exit(__doc__)
    processors = {}
    for given in arguments[1:]:
        number, _, entry = given.partition("=")
        processors[int(number)] = os.fsencode(entry)
    with open(arguments[0], "wb") as f:
        f.write(settings_image(processors))


if __name__ == "__main__":
    main(sys.argv[1:])
