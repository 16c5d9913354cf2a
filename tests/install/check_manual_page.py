#!/usr/bin/env python3
"""The manual page renders without a warning.

    check_manual_page.py PAGE

groff with every warning on (-ww), formatting to nothing (-z): any message is a fault
of the page. Exits 77 (a skip) where groff is not installed.
"""
import shutil
import subprocess
import sys

SKIP = 77


def main():
    page = sys.argv[1]
    if not shutil.which("groff"):
        print("groff is not installed: skipped")
        return SKIP
    ran = subprocess.run(["groff", "-man", "-ww", "-z", page], capture_output=True, text=True,
                         timeout=60)
    if ran.returncode != 0 or ran.stderr:
        print("FAIL: groff -man -ww -z %s (status %d):\n%s" % (page, ran.returncode, ran.stderr))
        return 1
    print("manual page: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
