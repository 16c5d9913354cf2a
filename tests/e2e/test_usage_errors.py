#!/usr/bin/env python3
"""Usage errors and refusals at start-up: each is one line on standard error, exit
status 2, and nothing drawn (no screen dump, nothing on standard output, no settings
file written). Also a start without a terminal (status 1), and --version and --help,
which print and end at once.

Usage: test_usage_errors.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

KORVEX = sys.argv[1]


def run(arguments, cwd):
    return subprocess.run([KORVEX, *arguments], cwd=cwd, capture_output=True, text=True,
                          timeout=30, stdin=subprocess.DEVNULL)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        work = os.path.join(root, "work")
        elsewhere = os.path.join(root, "elsewhere")
        os.makedirs(work)
        os.makedirs(elsewhere)
        screens = os.path.join(root, "screens")
        base = ["--drive", f"C:={work}", "--screen-out", screens]
        cases = [
            ("unknown option", base + ["--bogus", "--keys-text", "Esc"], "unknown option"),
            ("malformed drive", ["--drive", "C=" + work, "--keys-text", "Esc"], "drive"),
            ("malformed clock", base + ["--clock", "2026-02-30T10:00:00", "--keys-text", "Esc"],
             "clock"),
            ("missing key script", base + ["--keys", os.path.join(root, "none.keys")], ""),
            ("malformed key script", base + ["--keys-text", '"unterminated'], ""),
            ("unknown key name", base + ["--keys-text", "F5 NoSuchKey"], ""),
            ("tail over 126 characters",
             base + ["--keys-text", "Esc", "--", "*.TXT " * 21 + "X"], "126"),
            ("no drive holds the working directory",
             ["--drive", f"C:={elsewhere}", "--screen-out", screens, "--keys-text", "Esc"],
             "working directory"),
        ]
        for name, arguments, part in cases:
            result = run(arguments, work)
            lines = result.stderr.splitlines()
            problems = []
            if result.returncode != 2:
                problems.append(f"status {result.returncode}")
            if len(lines) != 1:
                problems.append(f"stderr has {len(lines)} lines: {result.stderr!r}")
            elif part not in lines[0]:
                problems.append(f"stderr lacks {part!r}: {lines[0]!r}")
            if result.stdout:
                problems.append(f"stdout: {result.stdout!r}")
            if os.path.exists(screens) and os.path.getsize(screens) > 0:
                problems.append("a screen was dumped")
                os.remove(screens)
            if os.listdir(work):
                problems.append(f"files written: {os.listdir(work)}")
            if problems:
                failures.append(f"{name}: " + "; ".join(problems))

        # A drive holds the working directory but its DOS path passes 64 characters:
        # said as that, not as a directory on no drive.
        deep = os.path.join(elsewhere, *[f"DIRECTOR.{n}{n}{n}" for n in range(1, 7)])
        os.makedirs(deep)
        too_deep = run(["--drive", f"C:={elsewhere}", "--screen-out", screens,
                        "--keys-text", "Esc"], deep)
        lines = too_deep.stderr.splitlines()
        if too_deep.returncode != 2 or len(lines) != 1 or "64 characters" not in lines[0] \
                or "no drive holds" in lines[0] or os.path.exists(screens):
            failures.append(f"too deep: {too_deep.returncode} {too_deep.stderr!r}")

        # Without a key script and without a terminal there is nothing to draw on: a
        # fatal error (1), said on standard error, with the terminal left alone.
        headless = run(["--drive", f"C:={work}"], work)
        if headless.returncode != 1 or len(headless.stderr.splitlines()) != 1 \
                or headless.stdout:
            failures.append(f"no terminal: {headless.returncode} {headless.stderr!r} "
                            f"{headless.stdout!r}")

        version = run(["--version"], work)
        if version.returncode != 0 or version.stdout.strip() != "Korvex Version 5.2S":
            failures.append(f"--version: {version.returncode} {version.stdout!r}")
        usage = run(["--help"], work)
        if usage.returncode != 0 or "--drive X:=PATH" not in usage.stdout:
            failures.append(f"--help: {usage.returncode} {usage.stdout!r}")
        if os.listdir(work):
            failures.append(f"--version or --help wrote files: {os.listdir(work)}")

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
