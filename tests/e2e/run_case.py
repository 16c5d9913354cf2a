#!/usr/bin/env python3
"""Runs one end-to-end case against the real korvex binary.

    run_case.py KORVEX CASE_DIR

A case directory holds:
  keys      the key script (required)
  tree.sh   bash, run in $ROOT (a fresh directory mapped as drive C:) to build the fixture
            ($E2E names this directory; its write_settings.py writes a settings file
            naming processors)
  args      one line of extra korvex arguments, split like a shell would, with $ROOT and
            $OUT expanded
  start     one line: the directory below $ROOT that korvex starts in (default $ROOT)
  expect    the checks, one per line (required); '#' starts a comment line

Korvex always gets --drive C:=$ROOT, --keys CASE/keys, --screen-out $OUT/screens,
--cwd-file $OUT/cwd and, unless args gives its own, --clock 2026-12-22T10:30:00. The
runner's options come first, so that args may end with "-- <command tail>".

Checks:
  status N                    exit status
  screen N | screen last      which dump the following checks read (default last)
  row R |<80 glyphs>|         the whole row
  row R ~text                 the row contains text
  attr R C HH                 attribute of one cell (hex)
  attrs R C1 C2 HH            the same attribute over columns C1..C2
  cursor R C normal|hidden
  file PATH / nofile PATH     $ROOT-relative; SETTINGS names the settings file
                              ($XDG_CONFIG_HOME/korvex/korvex.ini, outside the tree)
  listing PATH [NAME]...      the directory holds exactly these names (none: it is empty)
  filetext PATH ~text
  filesize PATH N
  stdout ~text
  cwd PATH                    the --cwd-file holds $ROOT/PATH ("cwd ." for $ROOT)
  dumps N                     number of dumps

Every check is applied; each failure is printed with the screen it read, and the exit
status is 1 if any failed, 0 otherwise. Standard library only.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 30
DEFAULT_CLOCK = "2026-12-22T10:30:00"
ROWS = 25
COLUMNS = 80
HEADING = re.compile(r"^@@ screen (\d+): (snap|end of keys|exit)$")
SCREEN_CHECKS = ("row", "attr", "attrs", "cursor", "screen")
CURSOR = re.compile(r"^cursor (\d+) (\d+) (normal|hidden)$")


class Dump:
    def __init__(self, number, event, cursor, rows, attributes):
        self.number = number
        self.event = event
        self.cursor = cursor  # (row, column, shape)
        self.rows = rows  # 25 strings of 80 glyphs
        self.attributes = attributes  # 25 lists of 80 ints

    def text(self, with_attributes=False):
        lines = ["@@ screen %d: %s" % (self.number, self.event),
                 "cursor %d %d %s" % self.cursor]
        lines += ["%2d |%s|" % (r, row) for r, row in enumerate(self.rows)]
        if with_attributes:
            lines.append("    " + "".join("%-21d" % c for c in range(0, COLUMNS, 10)))
            for r, attrs in enumerate(self.attributes):
                lines.append("%2d  %s" % (r, " ".join("".join("%02X" % a for a in attrs[c:c + 10])
                                                      for c in range(0, COLUMNS, 10))))
        return "\n".join(lines)


class DumpError(Exception):
    pass


def parse_dumps(text):
    """Parses a screens file into Dumps; a torn last dump (a killed run) is dropped."""
    lines = text.split("\n")
    dumps = []
    i = 0
    block = 2 + 2 * ROWS
    while i < len(lines):
        if lines[i] == "":
            i += 1
            continue
        heading = HEADING.match(lines[i])
        if not heading:
            raise DumpError("line %d: expected a dump heading, found %r" % (i + 1, lines[i]))
        if i + block > len(lines):
            break  # incomplete
        cursor = CURSOR.match(lines[i + 1])
        if not cursor:
            raise DumpError("line %d: expected the cursor line, found %r" % (i + 2, lines[i + 1]))
        rows = []
        for r in range(ROWS):
            line = lines[i + 2 + r]
            if len(line) != COLUMNS + 2 or line[0] != "|" or line[-1] != "|":
                raise DumpError("line %d: row %d is not |80 glyphs|: %r" % (i + 3 + r, r, line))
            rows.append(line[1:-1])
        attributes = []
        for r in range(ROWS):
            line = lines[i + 2 + ROWS + r]
            if not re.fullmatch(r"[0-9A-Fa-f]{%d}" % (2 * COLUMNS), line):
                raise DumpError("line %d: attribute row %d is not 160 hex digits" %
                                (i + 3 + ROWS + r, r))
            attributes.append([int(line[c:c + 2], 16) for c in range(0, 2 * COLUMNS, 2)])
        dumps.append(Dump(int(heading.group(1)), heading.group(2),
                          (int(cursor.group(1)), int(cursor.group(2)), cursor.group(3)),
                          rows, attributes))
        i += block
    return dumps


def read_one_line(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                return line
    return ""


def build_arguments(korvex, case_dir, root, out):
    args = []
    args_file = os.path.join(case_dir, "args")
    if os.path.exists(args_file):
        line = read_one_line(args_file)
        args = [word.replace("${ROOT}", root).replace("$ROOT", root)
                    .replace("${OUT}", out).replace("$OUT", out)
                for word in shlex.split(line)]
    options = args[:args.index("--")] if "--" in args else args
    has_clock = any(a == "--clock" or a.startswith("--clock=") for a in options)
    command = [korvex, "--drive", "C:=" + root,
               "--keys", os.path.join(case_dir, "keys"),
               "--screen-out", os.path.join(out, "screens"),
               "--cwd-file", os.path.join(out, "cwd")]
    if not has_clock:
        command += ["--clock", DEFAULT_CLOCK]
    return command + args


def bytes_contain(data, text):
    """Whether bytes hold text, written as UTF-8 or in the code page."""
    if text.encode("utf-8") in data:
        return True
    try:
        return text.encode("cp437") in data
    except UnicodeEncodeError:
        return False


class Checker:
    def __init__(self, root, out, status, stdout, dumps):
        self.root = root
        self.out = out
        self.status = status
        self.stdout = stdout
        self.dumps = dumps
        self.selected = "last"
        self.failures = []

    def dump(self):
        if not self.dumps:
            raise CheckFailure("there is no screen dump")
        if self.selected == "last":
            return self.dumps[-1]
        for d in self.dumps:
            if d.number == self.selected:
                return d
        raise CheckFailure("there is no screen %d (%d dumps)" % (self.selected, len(self.dumps)))

    def path(self, relative):
        if relative == "SETTINGS":
            return settings_path(self.root)
        return os.path.join(self.root, relative)

    def apply(self, number, line):
        keyword, _, rest = line.partition(" ")
        handler = getattr(self, "check_" + keyword, None)
        if handler is None:
            self.failures.append((number, line, "unknown check %r" % keyword, None, False))
            return
        try:
            handler(rest)
        except CheckFailure as failure:
            screen = None
            if keyword in SCREEN_CHECKS:
                try:
                    screen = self.dump()
                except CheckFailure:
                    pass
            self.failures.append((number, line, str(failure), screen, failure.attributes))
        except (ValueError, IndexError) as error:
            self.failures.append((number, line, "malformed check: %s" % error, None, False))

    def check_status(self, rest):
        if self.status != int(rest):
            raise CheckFailure("exit status %s, expected %s" % (self.status, rest))

    def check_screen(self, rest):
        self.selected = "last" if rest.strip() == "last" else int(rest)
        self.dump()

    def check_row(self, rest):
        number, _, text = rest.partition(" ")
        row = int(number)
        if not 0 <= row < ROWS:
            raise ValueError("row %d out of range" % row)
        shown = self.dump().rows[row]
        if text.startswith("~"):
            if text[1:] not in shown:
                raise CheckFailure("row %d does not contain %r" % (row, text[1:]))
            return
        if len(text) != COLUMNS + 2 or text[0] != "|" or text[-1] != "|":
            raise ValueError("a whole row is |<exactly 80 glyphs>|, this has %d" % (len(text) - 2))
        if shown != text[1:-1]:
            column = next(c for c in range(COLUMNS) if shown[c] != text[1 + c])
            raise CheckFailure("row %d differs from column %d:\n  expected |%s|\n  found    |%s|" %
                               (row, column, text[1:-1], shown))

    def check_attr(self, rest):
        row, column, value = rest.split()
        self.check_attrs("%s %s %s %s" % (row, column, column, value))

    def check_attrs(self, rest):
        parts = rest.split()
        if len(parts) != 4:
            raise ValueError("attrs takes a row, two columns and a value")
        row, first, last, value = int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3], 16)
        attributes = self.dump().attributes[row]
        wrong = [c for c in range(first, last + 1) if attributes[c] != value]
        if wrong:
            raise CheckFailure("row %d: attribute %02X expected over columns %d-%d; column %d is %02X"
                               % (row, value, first, last, wrong[0], attributes[wrong[0]]),
                               attributes=True)

    def check_cursor(self, rest):
        row, column, shape = rest.split()
        expected = (int(row), int(column), shape)
        found = self.dump().cursor
        if found != expected:
            raise CheckFailure("cursor %d %d %s, expected %d %d %s" % (found + expected))

    def check_file(self, rest):
        if not os.path.lexists(self.path(rest)):
            raise CheckFailure("%s does not exist" % rest)

    def check_nofile(self, rest):
        if os.path.lexists(self.path(rest)):
            raise CheckFailure("%s exists" % rest)

    def check_listing(self, rest):
        path, _, names = rest.partition(" ")
        try:
            found = sorted(os.listdir(self.path(path)))
        except OSError as error:
            raise CheckFailure("%s cannot be listed: %s" % (path, error))
        if found != sorted(names.split()):
            raise CheckFailure("%s holds %s, expected %s" % (path, found, sorted(names.split())))

    def check_filetext(self, rest):
        path, separator, text = rest.partition(" ~")
        if not separator:
            raise ValueError("filetext PATH ~text")
        try:
            with open(self.path(path), "rb") as f:
                data = f.read()
        except OSError as error:
            raise CheckFailure("%s cannot be read: %s" % (path, error))
        if not bytes_contain(data, text):
            raise CheckFailure("%s does not contain %r; it holds:\n%s" %
                               (path, text, data[:2000].decode("cp437")))

    def check_filesize(self, rest):
        path, size = rest.rsplit(" ", 1)
        try:
            found = os.path.getsize(self.path(path))
        except OSError as error:
            raise CheckFailure("%s has no size: %s" % (path, error))
        if found != int(size):
            raise CheckFailure("%s has %d bytes, expected %s" % (path, found, size))

    def check_stdout(self, rest):
        if not rest.startswith("~"):
            raise ValueError("stdout ~text")
        if not bytes_contain(self.stdout, rest[1:]):
            raise CheckFailure("standard output does not contain %r; it is:\n%s" %
                               (rest[1:], self.stdout[:4000].decode("utf-8", "replace")))

    def check_cwd(self, rest):
        try:
            with open(os.path.join(self.out, "cwd"), encoding="utf-8", errors="replace") as f:
                found = f.read().rstrip("\n")
        except OSError:
            raise CheckFailure("no --cwd-file was written")
        expected = self.root if rest.strip() == "." else os.path.join(self.root, rest.strip())
        if os.path.realpath(found) != os.path.realpath(expected):
            raise CheckFailure("cwd file holds %r, expected %r" % (found, expected))

    def check_dumps(self, rest):
        if len(self.dumps) != int(rest):
            raise CheckFailure("%d dumps (%s), expected %s" % (
                len(self.dumps), ", ".join(d.event for d in self.dumps), rest))


class CheckFailure(Exception):
    def __init__(self, message, attributes=False):
        super().__init__(message)
        self.attributes = attributes


def read_checks(case_dir):
    checks = []
    with open(os.path.join(case_dir, "expect"), encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            checks.append((number, line.lstrip()))
    return checks


def config_home(root):
    """The XDG_CONFIG_HOME of a case: beside its tree, never the user's own."""
    return os.path.join(os.path.dirname(root), "config")


def settings_path(root):
    return os.path.join(config_home(root), "korvex", "korvex.ini")


def run_case(korvex, case_dir):
    case_dir = os.path.abspath(case_dir)
    name = os.path.basename(case_dir)
    base = tempfile.mkdtemp(prefix="korvex-e2e-%s-" % name)
    root = os.path.join(base, "root")
    out = os.path.join(base, "out")
    os.mkdir(root)
    os.mkdir(out)
    try:
        return run_in(korvex, case_dir, root, out)
    finally:
        shutil.rmtree(base, ignore_errors=True)


def run_in(korvex, case_dir, root, out):
    env = dict(os.environ)
    env["ROOT"] = root
    env["OUT"] = out
    env["XDG_CONFIG_HOME"] = config_home(root)
    env["SETTINGS"] = settings_path(root)
    # The helpers a tree.sh may call (write_settings.py) stand beside this script.
    env["E2E"] = os.path.dirname(os.path.abspath(__file__))
    tree = os.path.join(case_dir, "tree.sh")
    if os.path.exists(tree):
        made = subprocess.run(["bash", tree], cwd=root, env=env, capture_output=True)
        if made.returncode != 0:
            print("tree.sh failed with status %d:\n%s%s" % (
                made.returncode, made.stdout.decode(errors="replace"),
                made.stderr.decode(errors="replace")))
            return 1
    start = root
    start_file = os.path.join(case_dir, "start")
    if os.path.exists(start_file):
        start = os.path.join(root, read_one_line(start_file))
    command = build_arguments(os.path.abspath(korvex), case_dir, root, out)
    screens = os.path.join(out, "screens")

    def load_dumps():
        if not os.path.exists(screens):
            return []
        with open(screens, encoding="utf-8", errors="replace") as f:
            return parse_dumps(f.read())

    try:
        ran = subprocess.run(command, cwd=start, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as expired:
        print("korvex did not end within %d s: %s" % (TIMEOUT_SECONDS, shlex.join(command)))
        if expired.stderr:
            print("standard error:\n" + expired.stderr.decode(errors="replace"))
        try:
            dumps = load_dumps()
        except DumpError as error:
            print("the screens file is malformed: %s" % error)
            return 1
        if dumps:
            print("last screen:\n" + dumps[-1].text())
        else:
            print("no screen was dumped")
        return 1

    try:
        dumps = load_dumps()
    except DumpError as error:
        print("the screens file is malformed: %s" % error)
        return 1

    checker = Checker(root, out, ran.returncode, ran.stdout, dumps)
    for number, line in read_checks(case_dir):
        checker.apply(number, line)
    if not checker.failures:
        return 0

    print("command: %s" % shlex.join(command))
    print("exit status: %d" % ran.returncode)
    if ran.stderr:
        print("standard error:\n" + ran.stderr.decode(errors="replace"))
    for number, line, message, screen, attributes in checker.failures:
        print("\nexpect line %d failed: %s\n  %s" % (number, line, message))
        if screen is not None:
            print(screen.text(with_attributes=attributes))
    return 1


def main(argv):
    if len(argv) != 3:
        print("usage: run_case.py KORVEX CASE_DIR", file=sys.stderr)
        return 2
    return run_case(argv[1], argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
