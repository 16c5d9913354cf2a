"""A private tmux server with one pane, for driving Korvex on a real terminal.

Every session gets its own server socket (tmux -L) and is killed when it closes, so
tests never see each other's panes nor the user's. Waiting is always a bounded poll of
the pane's content, never a fixed sleep. Besides the pane itself: the steps most tests
share (files in its tree, starting and leaving Korvex or its key test) and the reading
of colours from the captured escape sequences.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

_counter = 0


# The status of a test that cannot run here; CTest reports it as skipped.
SKIP = 77


def require_tmux():
    """Ends the test as skipped, saying why, when tmux is not installed."""
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed; the real-terminal tests need it")
        sys.exit(SKIP)


class Failures:
    """Collects failed checks so that one run reports all of them."""

    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message)
        return condition

    def finish(self):
        if self.messages:
            print(f"{len(self.messages)} check(s) failed")
            sys.exit(1)
        print("all checks passed")
        sys.exit(0)


class Pane:
    def __init__(self, term, width=80, height=25, command=None, locale="C.UTF-8"):
        global _counter
        _counter += 1
        self.socket = f"korvex-test-{os.getpid()}-{_counter}"
        self.term = term
        self.root = tempfile.mkdtemp(prefix="korvex-term-")
        env = {
            "LANG": locale,
            "LC_ALL": locale,
            "PS1": "READY$ ",
            "HOME": self.root,
            "XDG_CONFIG_HOME": os.path.join(self.root, ".config"),
        }
        args = ["new-session", "-d", "-x", str(width), "-y", str(height)]
        for name, value in env.items():
            args += ["-e", f"{name}={value}"]
        args += ["-c", self.root]
        # tmux gives a pane's TERM from its default-terminal whatever -e says, so the
        # terminal type is set on the pane's own command.
        args.append(f"exec env TERM={term} " + (command or "bash --norc --noprofile -i"))
        self.tmux(*args)
        # The pane keeps the size it is given, attached or not.
        self.tmux("set-option", "-g", "window-size", "manual")

    def tmux(self, *args):
        return subprocess.run(
            ["tmux", "-L", self.socket, "-f", "/dev/null", *args],
            check=True,
            capture_output=True,
            text=True,
        ).stdout

    def close(self):
        subprocess.run(
            ["tmux", "-L", self.socket, "kill-server"], capture_output=True, check=False
        )
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- looking at the pane ----

    def lines(self):
        """The visible rows, trailing blanks kept."""
        return self.tmux("capture-pane", "-p", "-N").split("\n")[:-1]

    def text(self):
        return "\n".join(self.lines())

    def escaped_lines(self):
        """The visible rows with their SGR colour sequences."""
        return self.tmux("capture-pane", "-p", "-N", "-e").split("\n")[:-1]

    def display(self, fmt):
        return self.tmux("display-message", "-p", fmt).strip()

    def cursor(self):
        """(row, column, "1" when shown or "0" when hidden)."""
        return (int(self.display("#{cursor_y}")), int(self.display("#{cursor_x}")),
                self.display("#{cursor_flag}"))

    def colours(self, row, column):
        """The ANSI (foreground, background) a cell is shown in."""
        return parse_sgr_screen(self.escaped_lines())[row][column][1:]

    def wait_for(self, what, timeout=10.0):
        """Polls until `what` (a regex, or a function of the text) matches; returns the
        match, or None after `timeout` seconds."""
        deadline = time.monotonic() + timeout
        while True:
            text = self.text()
            found = what(text) if callable(what) else re.search(what, text)
            if found:
                return found
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)

    # ---- acting on it ----

    def send(self, *keys):
        self.tmux("send-keys", *keys)

    def type_line(self, line):
        self.tmux("send-keys", "-l", line)
        self.tmux("send-keys", "Enter")

    def resize(self, width, height):
        self.tmux("resize-window", "-x", str(width), "-y", str(height))

    def shell_pid(self):
        return int(self.display("#{pane_pid}"))

    def child_pid(self, timeout=10.0):
        """The pid of the program the pane's shell runs in the foreground."""
        deadline = time.monotonic() + timeout
        shell = self.shell_pid()
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{shell}/task/{shell}/children") as f:
                    children = f.read().split()
            except OSError:
                children = []
            if children:
                return int(children[0])
            time.sleep(0.05)
        return None

    def write(self, relative, text, mode=None):
        """Writes a file below the pane's root (its directories made as needed) and
        returns its path; `mode` makes it, say, executable."""
        path = os.path.join(self.root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        if mode is not None:
            os.chmod(path, mode)
        return path

    def start_korvex(self, korvex, *options):
        """Runs korvex from the pane's shell with drive C: on a fresh directory, and
        prints its exit status as EXIT=<n> when it ends."""
        korvex = os.path.abspath(korvex)
        start = os.path.join(self.root, "WORK")
        os.makedirs(start, exist_ok=True)
        opts = " ".join(options)
        self.type_line(
            f"clear; cd {start} && {korvex} --drive C:={self.root} {opts}; echo EXIT=$?"
        )

    def start_key_test(self, korvex, failures, what, ready):
        """Starts `korvex --key-test` and waits for `ready` on its screen; a screen that
        never shows it is a failure, printed; returns whether it came."""
        self.start_korvex(korvex, "--key-test")
        if not failures.check(self.wait_for(ready), f"{what}: the key test did not start"):
            print(self.text())
            return False
        return True

    def escape_twice(self, number):
        """Leaves the key test: the first Escape is shown as key `number`, the second ends
        it."""
        self.send("Escape")
        self.wait_for(f"Key {number}: Escape")
        self.send("Escape")

    def leave_korvex(self, failures):
        """From a catalog: Escape back to the menu, Escape again, and Korvex ends with 0."""
        self.send("Escape")
        self.wait_for(r"Korvex Version 5\.2S")
        self.send("Escape")
        failures.check(self.wait_for(r"EXIT=0"), "Korvex did not end normally")


def expected_glyph(byte):
    """The character Korvex shows for a CP437 byte, worked out independently of its own
    table: the Linux console's glyphs for the control range, Python's cp437 codec for
    the rest, a blank for 0x00."""
    controls = (
        " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a"
        "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192"
        "\u2190\u221f\u2194\u25b2\u25bc"
    )
    if byte < 0x20:
        return controls[byte]
    if byte == 0x7F:
        return "\u2302"
    return bytes([byte]).decode("cp437")


def parse_sgr_screen(escaped_lines):
    """Splits the rows of `capture-pane -e` into cells of (character, fg, bg, bright).
    Colours are ANSI numbers 0-15 (0 black, 1 red, 4 blue, +8 bright), None for the
    terminal's default; tmux writes only changes, so the state runs on from row to
    row. Bold with one of the first 8 colours counts as its bright colour, as tmux and
    most terminals show it."""
    state = {"fg": None, "bg": None, "bold": False, "reverse": False}
    rows = [_parse_sgr_row(line, state) for line in escaped_lines]
    cells = []
    for row in rows:
        out = []
        for char, fg, bg, bold, reverse in row:
            if bold and fg is not None and fg < 8:
                fg += 8
            if reverse:
                fg, bg = bg, fg
            out.append((char, fg, bg))
        cells.append(out)
    return cells


def _parse_sgr_row(escaped_line, state):
    cells = []
    fg, bg, bold, reverse = state["fg"], state["bg"], state["bold"], state["reverse"]
    i = 0
    while i < len(escaped_line):
        c = escaped_line[i]
        if c == "\x1b" and i + 1 < len(escaped_line) and escaped_line[i + 1] == "[":
            end = i + 2
            while end < len(escaped_line) and not ("\x40" <= escaped_line[end] <= "\x7e"):
                end += 1
            if end < len(escaped_line) and escaped_line[end] == "m":
                params = [int(p) if p else 0 for p in escaped_line[i + 2 : end].split(";")]
                k = 0
                while k < len(params):
                    p = params[k]
                    if p == 0:
                        fg = bg = None
                        bold = reverse = False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif p == 7:
                        reverse = True
                    elif p == 27:
                        reverse = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif p == 39:
                        fg = None
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif p == 49:
                        bg = None
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                        if p == 38:
                            fg = params[k + 2]
                        else:
                            bg = params[k + 2]
                        k += 2
                    k += 1
            i = end + 1
            continue
        if c == "\x1b":
            i += 2
            continue
        cells.append((c, fg, bg, bold, reverse))
        i += 1
    state.update(fg=fg, bg=bg, bold=bold, reverse=reverse)
    return cells


def ansi_of_pc(colour):
    """PC colour number (1 blue, 4 red) to the ANSI number (1 red, 4 blue)."""
    return (colour & 0b1010) | ((colour & 1) << 2) | ((colour >> 2) & 1)


def colours_of(attribute):
    """The ANSI (foreground, background) that a PC attribute byte shows as."""
    return ansi_of_pc(attribute & 0x0F), ansi_of_pc((attribute >> 4) & 0x07)
