#!/usr/bin/env python3
"""--paths writes the host path of each selected file, exactly as the host names it
(blanks, quotes, a newline, bytes that are not UTF-8, a leading dash), one per line or,
with --null, each ended by NUL, so that `xargs -0` hands every file on whole; in
catalog order, nothing else. With --dirs each listed directory. --print and --paths
leave the tree byte for byte as it was and write no settings file anywhere.

Usage: test_paths_output.py KORVEX
"""
import hashlib
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])

HOSTILE = [b"a b.c", b"q'uote\".c", b"new\nline.c", b"\xff\xfe.c", b"-dash.c",
           b"back\\slash.c", b"tab\tname.c", "\u00fcn\u00ef.c".encode(), b"PLAIN.C",
           b"dir with space/inner file.c", b"dir with space/other.c"]


def plant(root, names, content_of):
    for name in names:
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content_of(name))


def korvex(root, arguments, env=None):
    return subprocess.run([KORVEX, "--drive", b"C:=" + root, *arguments], cwd=root,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60, env=env)


def snapshot(top):
    seen = {}
    for directory, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(directory, name)
            facts = os.lstat(path)
            digest = b""
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).digest()
            seen[path] = (facts.st_mode, facts.st_size, facts.st_mtime_ns, digest)
        seen[directory] = (os.lstat(directory).st_mtime_ns,)
    return seen


def main():
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        top = os.fsencode(temp)
        root = os.path.join(top, b"tree")
        os.makedirs(root)
        plant(root, HOSTILE, lambda name: b"a mutex\n" if b"o" in name else b"none\n")
        expected = sorted(os.path.join(root, n) for n in HOSTILE if b"o" in n)

        ran = korvex(root, ["--paths", "--null", "--string", "mutex", "--word", "W",
                            "--", "Y", "*.C"])
        paths = ran.stdout.split(b"\0")
        if ran.returncode != 0 or ran.stderr or paths[-1] != b"":
            failures.append(f"--null: status {ran.returncode} {ran.stderr!r} {ran.stdout!r}")
        elif sorted(paths[:-1]) != expected:
            failures.append(f"--null gives {paths[:-1]!r}, expected {expected!r}")

        # Through xargs -0 every file arrives whole, whatever its name holds.
        piped = subprocess.run(
            b"'" + KORVEX.encode() + b"' --drive 'C:=" + root + b"' --paths --null "
            b"--string mutex -- Y '*.C' | xargs -0 cat --", shell=True, cwd=root,
            capture_output=True, timeout=60)
        if piped.returncode != 0 or piped.stdout != b"a mutex\n" * len(expected):
            failures.append(f"xargs -0: {piped.returncode} {piped.stdout!r} {piped.stderr!r}")

        # One per line, in catalog order: a tree of 8.3 names, whose catalog says the
        # paths itself; directories of more files than a page holds, so that pages hold
        # several headers and begin with a directory's continued header.
        plain = os.path.join(top, b"plain")
        many = [b"SUB/F%03d.C" % i for i in range(60)] + [b"DEEP/X/G%03d.C" % i for i in range(30)]
        plant(plain, [b"ZED.C", b"ALPHA.C", b"MID.C", b"SUB/BETA.C", b"SUB/AARDV.C",
                      b"SUB/NOT.TXT"] + many, lambda name: b"x\n")
        printed = korvex(plain, ["--print", "--", "Y", "*.C"]).stdout.decode().splitlines()
        in_order = []
        directory = None
        for line in printed:
            if line.startswith(" C:\\") or line.startswith("  C:\\"):
                # "C:\SUB", or "C:\SUB   Continued" on the pages after its first.
                directory = (line.strip()[3:].split() or [""])[0].replace("\\", "/")
            elif line.startswith("   ") and line[3] != " ":
                name, extension = line[3:11].strip(), line[12:15].strip()
                in_order.append(os.path.join(plain, os.fsencode(directory), (
                    name + "." + extension).encode()).replace(b"//", b"/"))
        for jobs in ("1", "4"):
            lines = korvex(plain, ["--jobs", jobs, "--paths", "--", "Y", "*.C"])
            if lines.stdout.splitlines() != in_order or len(in_order) != 5 + len(many) or \
                    not lines.stdout.endswith(b"\n"):
                failures.append(f"--jobs {jobs}: lines {lines.stdout!r}, catalog order {in_order!r}")

        # A directories run: each directory listed, as the host names it.
        dirs = korvex(root, ["--paths", "--null", "--dirs", "--string", "mutex", "--",
                             "Y", "*.C"])
        if sorted(dirs.stdout.split(b"\0")[:-1]) != sorted(
                [root, os.path.join(root, b"dir with space")]):
            failures.append(f"--dirs gives {dirs.stdout!r}")

        # Nothing written: not the tree, not the settings (neither the configuration
        # directory nor the drive's root), not even with no configuration variable set.
        before = snapshot(top)
        home = os.path.join(top, b"home")
        env = dict(os.environ, XDG_CONFIG_HOME="", HOME=os.fsdecode(home))
        for form in (["--print"], ["--paths"], ["--paths", "--null"]):
            ran = korvex(root, [*form, "--string", "mutex", "--", "Y", "*.*"], env=env)
            if ran.returncode != 0:
                failures.append(f"{form}: status {ran.returncode} {ran.stderr!r}")
        after = snapshot(top)
        if before != after or os.path.exists(home):
            changed = sorted(set(before.items()) ^ set(after.items()))
            failures.append(f"--print or --paths wrote: {changed!r}")

    return report("--paths output", failures)


if __name__ == "__main__":
    sys.exit(main())
