"""Keys sent by tmux arrive in `korvex --key-test` as the PC's (character, scan) pairs,
whatever the terminal type's entry holds (screen-256color lacks the modified keys, linux
all of the xterm forms)."""

import re
import sys

from tmux_pane import Failures, Pane, require_tmux

# What tmux sends (a key name, or raw bytes in one write), the name the key test
# shows, character byte, scan byte.
KEYS = [
    ("F5", "F5", "00", "3F"),
    ("C-F7", "Ctrl-F7", "00", "64"),
    ("M-F5", "Alt-F5", "00", "6C"),
    ("M-p", "Alt-P", "00", "19"),
    ("C-Left", "Ctrl-Left", "00", "73"),
    ("C-Right", "Ctrl-Right", "00", "74"),
    ("BTab", "Shift-Tab", "00", "0F"),
    ("Escape", "Escape", "1B", "00"),
    ("DC", "Delete", "00", "53"),
    ("Home", "Home", "00", "47"),
    ("End", "End", "00", "4F"),
    ("F1", "F1", "00", "3B"),
    ("F10", "F10", "00", "44"),
    ("IC", "Insert", "00", "52"),
    ("PPage", "PageUp", "00", "49"),
    ("NPage", "PageDown", "00", "51"),
    ("Up", "Up", "00", "48"),
    ("Down", "Down", "00", "50"),
    ("Left", "Left", "00", "4B"),
    ("Right", "Right", "00", "4D"),
    ("Enter", "Enter", "0D", "00"),
    ("BSpace", "Backspace", "08", "00"),
    ("Tab", "Tab", "09", "0F"),
    ("C-t", "Ctrl-T", "14", "00"),
    ("a", '"a"', "61", "00"),
    ("Space", "Space", "20", "00"),
    ("F2", "F2", "00", "3C"),
    ("F3", "F3", "00", "3D"),
    ("F4", "F4", "00", "3E"),
    ("F6", "F6", "00", "40"),
    ("F8", "F8", "00", "42"),
    ("F9", "F9", "00", "43"),
    # Escape at once followed by a key is that key with Alt; Escape Escape is Escape.
    (("-l", "\x1b\x1b[15~"), "Alt-F5", "00", "6C"),
    (("-l", "\x1bp"), "Alt-P", "00", "19"),
    (("-l", "\x1b\x1b"), "Escape", "1B", "00"),
]

# The Linux console's entry knows none of the xterm sequences that tmux sends.
# The keypad: where the terminal entry switches it to application mode it sends its
# own sequences (as with Num Lock off: the cursor keys printed on it), else the
# characters themselves.
KEYPAD = [
    ("KP7", ("Home", "00", "47"), ('"7"', "37", "00")),
    ("KP8", ("Up", "00", "48"), ('"8"', "38", "00")),
    ("KP3", ("PageDown", "00", "51"), ('"3"', "33", "00")),
    ("KP0", ("Insert", "00", "52"), ('"0"', "30", "00")),
    ("KP.", ("Delete", "00", "53"), ('"."', "2E", "00")),
    ("KP+", ('"+"', "2B", "4E"), ('"+"', "2B", "00")),
    ("KP/", ('"/"', "2F", "35"), ('"/"', "2F", "00")),
    ("KPEnter", ("Enter", "0D", "00"), ("Enter", "0D", "00")),
]

TERMS = ["tmux-256color", "xterm-256color", "screen-256color", "linux"]


def key_line(number):
    return re.compile(
        rf"Key {number}: (\S+)\s+character ([0-9A-F]{{2}})  scan ([0-9A-F]{{2}})"
    )


def run(korvex, term, failures):
    with Pane(term) as pane:
        if not pane.start_key_test(korvex, failures, term, "No key yet"):
            return
        for number, (sent, name, character, scan) in enumerate(KEYS, start=1):
            if isinstance(sent, tuple):
                pane.send(*sent)
            else:
                pane.send(sent)
            found = pane.wait_for(key_line(number), timeout=5)
            if not failures.check(found, f"{term}: {sent!r} gave no key {number}"):
                print(pane.text())
                return
            failures.check(
                found.groups() == (name, character, scan),
                f"{term}: {sent!r} came as {found.groups()}, "
                f"expected {(name, character, scan)}",
            )
        application = pane.display("#{keypad_flag}") == "1"
        count = len(KEYS)
        for tmux_name, in_application_mode, plain in KEYPAD:
            count += 1
            pane.send(tmux_name)
            found = pane.wait_for(key_line(count), timeout=5)
            expected = in_application_mode if application else plain
            if not failures.check(found, f"{term}: {tmux_name} gave no key {count}"):
                return
            failures.check(
                found.groups() == expected,
                f"{term}: {tmux_name} came as {found.groups()}, expected {expected}",
            )
        # Sequences no terminal entry defines are swallowed whole: the key after them
        # is the next key shown, and no Escape or letters appear.
        for junk in ["\x1b[99~", "\x1b[1;9Z", "\x1bO5X"]:
            pane.send("-l", junk)
        pane.send("F6")
        found = pane.wait_for(key_line(count + 1), timeout=5)
        failures.check(
            found and found.groups() == ("F6", "00", "40"),
            f"{term}: unknown sequences were not swallowed: {found and found.groups()}",
        )
        # Two Escapes in a row leave; the first is shown like any key.
        pane.send("Escape")
        failures.check(
            pane.wait_for(key_line(count + 2)), f"{term}: the first Escape was not shown"
        )
        pane.send("Escape")
        failures.check(
            pane.wait_for(r"EXIT=0"), f"{term}: Escape twice did not end the key test"
        )


def main():
    require_tmux()
    korvex = sys.argv[1]
    failures = Failures()
    for term in TERMS:
        run(korvex, term, failures)
    failures.finish()


if __name__ == "__main__":
    main()
