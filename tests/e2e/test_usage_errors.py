#!/usr/bin/env python3
"""Usage errors and refusals at start-up: each is one line on standard error, exit
status 2, and nothing drawn (no screen dump, nothing on standard output, no settings
file written). Among them every value that the menu's fields would refuse, given as
an option, named with that option. Also a start without a terminal (status 1), and --version and --help,
which print and end at once.

Usage: test_usage_errors.py KORVEX
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import report  # noqa: E402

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
            ("key byte with a sign", base + ["--keys-text", "key:-1:1 Esc"], "key:-1:1"),
            ("key script that is a directory", base + ["--keys", root],
             "cannot read the key script " + root),
            ("screen dumps into a missing directory",
             ["--drive", f"C:={work}", "--screen-out", os.path.join(root, "none", "screens"),
              "--keys-text", "Esc"], os.path.join(root, "none", "screens")),
            ("cwd file into a missing directory",
             base + ["--cwd-file", os.path.join(root, "none", "cwd"), "--keys-text", "Esc"],
             os.path.join(root, "none", "cwd")),
            ("cwd file that is a directory",
             base + ["--cwd-file", elsewhere, "--keys-text", "Esc"], elsewhere),
            # The menu's fields: each value the menu would refuse, named with its option.
            ("31st character of a search string", base + ["--print", "--string", "s" * 31],
             "--string '" + "s" * 31 + "'"),
            ("search string character outside the code page",
             base + ["--print", "--string", "tick ✓"], "--string 'tick ✓'"),
            ("second string without a first", base + ["--print", "--string2", "b"],
             "--string2 'b'"),
            ("word option X", base + ["--print", "--string", "a", "--word", "X"],
             "--word 'X'"),
            ("word option before any string", base + ["--print", "--word", "W"], "--word 'W'"),
            ("exact case before any string", base + ["--print", "--exact-case"], "--exact-case"),
            ("skip spaces before any string", base + ["--print", "--skip-spaces"],
             "--skip-spaces"),
            ("both with one string", base + ["--print", "--string", "a", "--both"], "--both"),
            ("65th character of Exclude", base + ["--print", "--exclude", "x" * 65],
             "--exclude '" + "x" * 65 + "'"),
            ("month 13", base + ["--print", "--date", "2024-13-01"],
             "--date '2024-13-01': Month must be < 13"),
            ("month 0", base + ["--print", "--date", "2024-00-10"], "Month must be > 0"),
            ("February 29 of 2023", base + ["--print", "--date", "2023-01-01..2023-02-29"],
             "--date '2023-01-01..2023-02-29': Day must be <= 28"),
            ("day 31 of April", base + ["--print", "--date", "..2024-04-31"],
             "Day must be <= 30"),
            ("year before 1980", base + ["--print", "--date", "1979-12-31"],
             "--date '1979-12-31'"),
            ("year after 2079", base + ["--print", "--date", "2080-01-01.."], "--date"),
            ("day not as YYYY-MM-DD", base + ["--print", "--date", "2024-1-5"],
             "--date '2024-1-5'"),
            ("date range open on both sides", base + ["--print", "--date", ".."],
             "--date '..'"),
            ("size that is not a number", base + ["--print", "--size", "12k"], "--size '12k'"),
            ("size bound that is not a number", base + ["--print", "--size", "10..many"],
             "--size '10..many'"),
            ("12th character of a size", base + ["--print", "--size", "123456789012"],
             "--size '123456789012'"),
            ("size of commas only", base + ["--print", "--size", ",,"], "--size ',,'"),
            ("--null without --paths", base + ["--print", "--null"], "--null"),
            ("--print with --paths", base + ["--print", "--paths"], "--paths"),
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
        for option in ("--string TEXT", "--string2 TEXT", "--both", "--word W|C|S|E",
                       "--exact-case", "--skip-spaces", "--exclude TEXT", "--date RANGE",
                       "--size RANGE", "--dirs", "--paths", "--null", "--jobs N"):
            if "  " + option + " " not in usage.stdout:
                failures.append(f"--help does not list {option}")
        if os.listdir(work):
            failures.append(f"--version or --help wrote files: {os.listdir(work)}")

    return report("usage errors", failures)


if __name__ == "__main__":
    sys.exit(main())
