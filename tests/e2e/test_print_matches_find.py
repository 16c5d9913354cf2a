#!/usr/bin/env python3
"""A --print run over a real tree lists what find selects with the same rules.

The tree holds nested directories created out of name order, files of set sizes,
a hidden directory (not walked), a hidden file (listed), a read-only file, a long
name and names that match only in another case. find does the same visible work:
regular files whose name ends in .txt in any case, hidden directories left out.
Per directory, the files, their count and their byte total must be equal, and the
run's summary must hold the sums.
"""
import os
import re
import subprocess
import sys
import tempfile

KORVEX = os.path.abspath(sys.argv[1])


def build_tree(root):
    work = os.path.join(root, "WORK")
    plan = {
        "": [("ONE.TXT", 10), ("two.txt", 0), ("SKIP.DOC", 5), ("long name here.txt", 77)],
        "ZETA": [("Z1.TXT", 1234), ("Z2.TxT", 4096)],
        "ALPHA": [("A.TXT", 3)],
        "ALPHA/DEEP": [("D.TXT", 2), ("D.C", 9)],
        "ALPHA/DEEP/DEEPER": [],
        "MID": [(".hidden.txt", 12), ("ro.txt", 40)],
        ".git": [("IGNORED.TXT", 1)],
        "BIG": [("F%02d.TXT" % i, i * 100) for i in range(30)],
    }
    # Create directories in reverse order so that disk order is not name order.
    for sub in sorted(plan, reverse=True):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    for sub, files in plan.items():
        for name, size in files:
            with open(os.path.join(work, sub, name), "wb") as f:
                f.write(b"x" * size)
    os.chmod(os.path.join(work, "MID", "ro.txt"), 0o444)
    return work


def find_selection(work):
    """(dos directory) -> (sorted 8.3-or-alias-free names, count, bytes)."""
    out = subprocess.run(
        ["find", work, "-name", ".*", "-type", "d", "-prune", "-o",
         "-type", "f", "-iname", "*.txt", "-printf", "%h\t%f\t%s\n"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        host_dir, name, size = line.split("\t")
        rel = os.path.relpath(host_dir, os.path.dirname(work))
        dos = "C:\\" + rel.replace("/", "\\").upper()
        names, count, total = result.get(dos, (set(), 0, 0))
        names.add(name.upper())
        result[dos] = (names, count + 1, total + int(size))
    return result


def korvex_selection(root, work):
    run = subprocess.run(
        [KORVEX, "--drive", "C:=" + root, "--print", "--", "Y", "*.TXT"],
        cwd=work, capture_output=True, timeout=60)
    if run.returncode != 0:
        sys.exit("korvex --print failed with %d: %r" % (run.returncode, run.stderr))
    text = run.stdout.decode("utf-8")
    result, summary = {}, None
    current = None
    for line in text.splitlines():
        body = line[1:].strip() if line else ""
        if re.match(r"^[A-Z]:\\", body):
            current = body.split("\u00a0")[0].strip()  # a continuation header ends there
            result.setdefault(current, (set(), None, None))
            continue
        m = re.match(r"^\s*([\d,]+) director(?:y|ies)\s+([\d,]+) files?\s+([\d,]+) bytes$",
                     body)
        if m:
            summary = tuple(int(g.replace(",", "")) for g in m.groups())
            continue
        m = re.match(r"^([\d,]+) files?\s+([\d,]+) bytes$", body)
        if m:
            names, _, _ = result[current]
            result[current] = (names, int(m.group(1).replace(",", "")),
                               int(m.group(2).replace(",", "")))
            continue
        if body.endswith("bytes free") or not body:
            continue
        # A file line: the name in columns 3-10, the extension in 12-14.
        name = line[3:11].strip()
        ext = line[12:15].strip()
        names, count, total = result[current]
        names.add(name + ("." + ext if ext else ""))
    return result, summary


def main():
    with tempfile.TemporaryDirectory() as root:
        work = build_tree(root)
        expected = find_selection(work)
        listed, summary = korvex_selection(root, work)
        failures = []
        if sorted(listed) != sorted(expected):
            failures.append("directories differ: korvex %s, find %s"
                            % (sorted(listed), sorted(expected)))
        for dos, (names, count, total) in expected.items():
            if dos not in listed:
                continue
            k_names, k_count, k_total = listed[dos]
            if (k_count, k_total) != (count, total):
                failures.append("%s: korvex %s files %s bytes, find %s files %s bytes"
                                % (dos, k_count, k_total, count, total))
            # Long names show as their aliases; every 8.3 name must be there as itself.
            short = {n for n in names if re.match(r"^[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?$", n)}
            if not short <= k_names:
                failures.append("%s: missing %s" % (dos, sorted(short - k_names)))
        want = (len(expected), sum(c for _, c, _ in expected.values()),
                sum(t for _, _, t in expected.values()))
        if summary != want:
            failures.append("summary %s, expected %s" % (summary, want))
        if failures:
            sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
