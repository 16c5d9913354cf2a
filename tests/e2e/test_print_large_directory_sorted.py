#!/usr/bin/env python3
"""A directory of 70,000 files is sorted whole and counted without wrapping.

More files than one 64 KB sort array holds (4,092 keys) and more than a 16-bit count
(65,535): the printed catalog must list every file once, in name order, and the
totals and the summary must show the real count and byte total.
"""
import os
import subprocess
import sys
import tempfile

KORVEX = os.path.abspath(sys.argv[1])
COUNT = 70000


def main():
    with tempfile.TemporaryDirectory() as root:
        work = os.path.join(root, "WORK")
        os.makedirs(work)
        # Created in descending order, so that no listing order could pass by chance.
        for i in reversed(range(COUNT)):
            with open(os.path.join(work, "F%05d.DAT" % i), "wb") as f:
                f.write(b"z" * (i % 7))
        total = sum(i % 7 for i in range(COUNT))
        run = subprocess.run([KORVEX, "--drive", "C:=" + root, "--print", "--", "*.DAT"],
                             cwd=work, capture_output=True, timeout=120)
        if run.returncode != 0:
            sys.exit("korvex --print failed with %d: %r" % (run.returncode, run.stderr[-300:]))
        lines = run.stdout.decode("utf-8").splitlines()
        names = [line[3:11].strip() for line in lines
                 if len(line) > 14 and line[12:15] == "DAT"]
        expected = ["F%05d" % i for i in range(COUNT)]
        failures = []
        if names != expected:
            first = next((i for i, (a, b) in enumerate(zip(names, expected)) if a != b),
                         min(len(names), len(expected)))
            failures.append("%d file lines, expected %d; first difference at %d"
                            % (len(names), COUNT, first))
        totals = "70,000 files%s%s bytes" % (" " * (50 - 33 - len("{:,}".format(total))),
                                              "{:,}".format(total))
        if not any(line.endswith(totals) and "director" not in line for line in lines):
            failures.append("no totals line ending in %r" % totals)
        if not any("1 directory" in line and line.endswith(totals) for line in lines):
            failures.append("no summary line ending in %r" % totals)
        if failures:
            sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
