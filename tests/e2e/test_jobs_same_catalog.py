#!/usr/bin/env python3
"""Whatever the number of threads, a run shows and prints exactly what one thread does.

A tree of some 3,800 files (nested directories made out of name order, long names that
take aliases, files that hold the search strings, files that are not text or end early
with Ctrl-Z) is searched in several ways, each run once with --jobs 1 and once with
--jobs 8 (whose threads read directories and search files ahead of the walk); the
printed and browsed runs also with --jobs 12, past which the windows of files read
ahead stop growing with the threads:

- printed catalogs: the name walk, sorted; a both-strings content search; an
  either-string search, unsorted, whose two patterns list files twice; a directories
  run with a content search;
- browsed catalogs, every page dumped: I during the walk (the partial page, then on),
  Escape during the walk;
- file actions while the walk waits on its first page: a copy over a file that the
  walk has not reached yet (it then holds the string), a move into that directory and
  a delete. Read ahead of the walk, that directory must be read again: the catalog
  lists the copied and moved files there.

The stdout (free space masked: other processes write on the disk meanwhile) and every
screen dump must be the same for both.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402
from korvex_run import read_screens, report  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])
TIMEOUT = 120


def file_text(d, s, i):
    """Contents by position: some hold "needle", some "other", some both, some neither;
    a few are not text or stop at Ctrl-Z before their string."""
    n = d * 31 + s * 7 + i
    body = b"line of plain text\n" * (n % 4)
    if n % 3 == 0:
        body += b"a needle here\n"
    if n % 5 == 0:
        body += b"the other one\n"
    if n % 17 == 0:
        body = b"x" * 1200 + body  # not text before the strings
    if n % 19 == 0:
        body = b"head\x1a" + body  # Ctrl-Z ends the text
    if n % 23 == 0:
        body = body + b"needles and others\n"  # not a whole word, found as contained
    return body


def build_tree(root):
    work = os.path.join(root, "WORK")
    # Made in reverse, so that the directory's own order is not the walk's.
    for d in reversed(range(30)):
        for s in reversed(range(4)):
            os.makedirs(os.path.join(work, "D%02d" % d, "S%d" % s))
    for d in range(30):
        for s in range(-1, 4):
            where = os.path.join(work, "D%02d" % d, "" if s < 0 else "S%d" % s)
            for i in reversed(range(25)):
                name = "F%03d.%s" % (i, "DAT" if i % 5 == 0 else "TXT") if i % 6 \
                    else "long file name %d.txt" % i
                path = os.path.join(where, name)
                with open(path, "wb") as f:
                    f.write(file_text(d, s, i))
                os.utime(path, (1000000000 + i * 3600, 1000000000 + i * 3600))
    return work


def masked(text):
    return re.sub(r"[\d,]+ bytes free", "N bytes free", text)


def run(root, work, jobs, tail=(), keys=None, printed=True):
    screens = os.path.join(root, "screens")
    if os.path.exists(screens):
        os.remove(screens)
    command = [KORVEX, "--jobs", str(jobs), "--drive", "C:=" + root, "--clock",
               run_case.DEFAULT_CLOCK, "--screen-out", screens]
    if printed:
        command.append("--print")
    if keys is not None:
        command += ["--keys-text", keys]
    command += ["--", *tail]
    ran = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                         timeout=TIMEOUT)
    dumps = ["\n".join(rows) for rows in read_screens(screens)]
    return ran.returncode, masked(ran.stdout.decode("utf-8")), [masked(d) for d in dumps]


def content_keys(first, second=None, both=False, run_key="F5", files=None, exclude=None):
    """The menu filled from its first field: the tree with its subdirectories, the
    file patterns when given, the search strings."""
    keys = 'C-T "C:\\WORK<Y>" Enter'
    keys += ' C-T "%s" Enter' % files if files else " Enter"
    keys += ' C-T "%s" Enter' % exclude if exclude else " Enter"
    keys += ' "%s" Enter Enter Enter Enter' % first
    if second is not None:
        keys += ' "%s" Enter Enter Enter Enter "%s"' % (second, "Y" if both else "N")
    return keys + " " + run_key


RUNS = [
    ("name walk, sorted", dict(tail=("Y", "*.*"))),
    ("both strings", dict(keys=content_keys("needle", "other", both=True) + " wait Esc Esc")),
    ("either string, unsorted, two patterns",
     dict(keys='A-F5 "0" "N" '
          + content_keys("needle", "other", both=False, files="*.TXT *.*") + " wait Esc Esc")),
    ("excluded extensions", dict(keys=content_keys("needle", exclude="DAT") + " wait Esc Esc")),
    ("directories run with a content search",
     dict(keys=content_keys("needle", run_key="F6") + " wait Esc Esc")),
    ("I and then Escape during the walk",
     dict(printed=False,
          keys=content_keys("needle") + ' wait snap PgDn "I" wait snap PgDn wait snap'
          ' PgDn Esc wait snap Esc')),
]

# On the first page: D00's first file is copied over D01's file of the same name (which
# does not hold "needle"), the next one moved into D01, the one after deleted.
ACTIONS = (content_keys("needle") + ' wait snap "c" "\\WORK\\D01" Enter Enter "y" snap Space'
           ' Down "m" "\\WORK\\D01" Enter "MOVED.TXT" Enter snap Space'
           ' Down "d" "y" snap' + ' PgDn wait snap' * 12 + " Esc")


def compare(title, first, second, jobs, failures):
    if first[0] != second[0]:
        failures.append("%s: exit %d with one thread, %d with %d"
                        % (title, first[0], second[0], jobs))
    if first[1] != second[1]:
        failures.append("%s: the printed catalogs differ with %d threads" % (title, jobs))
    if first[2] != second[2]:
        failures.append("%s: the screens differ with %d threads (%d and %d dumps)"
                        % (title, jobs, len(first[2]), len(second[2])))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as one_root, tempfile.TemporaryDirectory() as eight_root:
        one_work, eight_work = build_tree(one_root), build_tree(eight_root)
        for title, options in RUNS:
            first = run(one_root, one_work, 1, **options)
            # These runs leave the tree as it was: the second one serves both counts.
            for jobs in (8, 12):
                compare(title, first, run(eight_root, eight_work, jobs, **options), jobs,
                        failures)
            if title == "both strings" and first[1].count("TXT") < 100:
                failures.append("both strings: too few files found to tell anything")
            if title == "excluded extensions" and (" DAT " in first[1]
                                                   or first[1].count(" TXT ") < 100):
                failures.append("excluded extensions: DAT files listed, or too few others")
        first = run(one_root, one_work, 1, keys=ACTIONS, printed=False)
        second = run(eight_root, eight_work, 8, keys=ACTIONS, printed=False)
        compare("file actions on the first page", first, second, 8, failures)
        shown = "\n".join(first[2])
        if not re.search(r"C:\\WORK\\D01 *\n(.*\n)*.*MOVED    TXT", shown):
            failures.append("file actions: the moved file is not listed in D01")
    return report("the same catalog with one thread and with eight or twelve", failures)


if __name__ == "__main__":
    sys.exit(main())
