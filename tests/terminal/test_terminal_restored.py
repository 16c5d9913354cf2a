"""However Korvex ends or pauses (Escape, Ctrl-C, SIGTERM, SIGHUP, crash signals, Ctrl-Z
and fg, a terminal too small at the start or made so, then large again), the shell gets
its terminal back in a sane state: line editing and echo on, the normal screen, the
cursor shown, the keypad in its normal mode, and a prompt that answers."""

import os
import signal
import sys

from tmux_pane import Failures, Pane, require_tmux

SANE_MODES = ["icanon", "echo", "isig", "icrnl", "opost"]
_checks = 0


def check_sane(pane, what, failures):
    global _checks
    _checks += 1
    marker = f"SANE-{_checks + 1000}"
    # The marker is computed by the shell, so the typed line itself never matches.
    pane.type_line(
        "stty -a | tr -s ' ;' '\\n\\n' | grep -E '^-?(" + "|".join(SANE_MODES) + ")$' "
        f"| tr '\\n' ' '; echo; echo SANE-$(({_checks} + 1000))"
    )
    found = pane.wait_for(rf"(?m)^(.*)\n{marker}$")
    if not failures.check(found, f"{what}: the shell did not answer after Korvex ended"):
        print(pane.text())
        return
    modes = found.group(1).split()
    for mode in SANE_MODES:
        failures.check(mode in modes, f"{what}: terminal mode {mode} is off ({modes})")
    failures.check(pane.display("#{alternate_on}") == "0", f"{what}: still on the alternate screen")
    failures.check(pane.display("#{cursor_flag}") == "1", f"{what}: the cursor is still hidden")
    failures.check(
        pane.display("#{keypad_cursor_flag}#{keypad_flag}") == "00",
        f"{what}: the keypad is left in application mode",
    )


def session(korvex, term, what, failures, act):
    """Starts the key test in a fresh pane, lets `act(pane)` end or pause Korvex, then
    checks the shell's terminal; `act` returns False when nothing is left to check."""
    with Pane(term) as pane:
        if not pane.start_key_test(korvex, failures, what, "No key yet"):
            return
        if act(pane) is False:
            return
        check_sane(pane, what, failures)


def ended_with(pane, status, what, failures):
    """`status` None: any failure status (a crash ends through whatever action was there
    before Korvex's, the default or a sanitizer's report)."""
    pattern = r"(?m)^EXIT=[1-9][0-9]*$" if status is None else rf"(?m)^EXIT={status}$"
    failures.check(pane.wait_for(pattern), f"{what}: Korvex did not end with status {status}")


def by_signal(korvex, term, signal_number, status, failures):
    what = f"{term} {signal.Signals(signal_number).name}"

    def act(pane):
        pid = pane.child_pid()
        if not failures.check(pid, f"{what}: no Korvex process found"):
            return False
        os.kill(pid, signal_number)
        ended_with(pane, status, what, failures)

    session(korvex, term, what, failures, act)


def by_keys(korvex, term, failures):
    what = f"{term} Escape twice"

    def act(pane):
        pane.escape_twice(1)
        ended_with(pane, 0, what, failures)

    session(korvex, term, what, failures, act)


def by_ctrl_c(korvex, term, failures):
    what = f"{term} Ctrl-C"

    def act(pane):
        pane.send("C-c")
        ended_with(pane, 130, what, failures)

    session(korvex, term, what, failures, act)


def stop_and_continue(korvex, term, failures):
    what = f"{term} Ctrl-Z and fg"

    def act(pane):
        pane.send("F5")
        pane.wait_for("Key 1: F5")
        pane.send("C-z")
        if not failures.check(pane.wait_for(r"Stopped"), f"{what}: Ctrl-Z did not stop Korvex"):
            print(pane.text())
            return False
        check_sane(pane, what + " (stopped)", failures)
        pane.type_line("fg")
        failures.check(
            pane.wait_for(r"Key 1: F5[\s\S]*Press Escape twice"),
            f"{what}: the screen was not drawn again after fg",
        )
        failures.check(
            pane.display("#{alternate_on}") == "1", f"{what}: not back on Korvex's screen"
        )
        pane.send("F6")
        failures.check(pane.wait_for("Key 2: F6"), f"{what}: keys do not arrive after fg")
        pane.escape_twice(3)
        # The shell ran the rest of the command line when Korvex stopped; after fg it
        # only has the status.
        failures.check(
            pane.wait_for(lambda _: pane.display("#{alternate_on}") == "0"),
            f"{what}: Korvex did not end after fg",
        )
        pane.type_line("echo FG-STATUS=$?")
        failures.check(
            pane.wait_for(r"(?m)^FG-STATUS=0$"), f"{what}: Korvex did not end with status 0"
        )

    session(korvex, term, what, failures, act)


def resize_small_and_back(korvex, term, failures):
    what = f"{term} resize"

    def act(pane):
        pane.resize(70, 20)
        failures.check(
            pane.wait_for(r"This one is 70 x 20\.[\s\S]*Please enlarge it"),
            f"{what}: no request to enlarge a 70 x 20 terminal",
        )
        # A key typed while the screen cannot be seen does nothing.
        pane.send("x")
        pane.resize(100, 30)
        lines_ok = pane.wait_for(
            lambda text: "Press Escape twice" in text and "Please enlarge" not in text
        )
        failures.check(lines_ok, f"{what}: the screen was not drawn again when large enough")
        lines = pane.lines()
        failures.check(lines[0].startswith("Korvex key test"), f"{what}: not at the top left")
        failures.check(
            all(line[80:].strip() == "" for line in lines),
            f"{what}: something drawn beyond column 80",
        )
        failures.check(
            lines[9].startswith("40 @ A B C D E F G H I J K L M N O"),
            f"{what}: the character table was not drawn again: {lines[9]!r}",
        )
        failures.check("Key 1" not in pane.text(), f"{what}: a key typed blind was taken")
        pane.resize(80, 25)
        pane.send("F5")
        failures.check(pane.wait_for("Key 1: F5"), f"{what}: keys do not arrive after resizing")
        pane.escape_twice(2)
        ended_with(pane, 0, what, failures)

    session(korvex, term, what, failures, act)


def start_too_small(korvex, term, failures):
    what = f"{term} started at 80 x 24"
    with Pane(term, width=80, height=24) as pane:
        pane.start_korvex(korvex, "--key-test")
        failures.check(
            pane.wait_for(r"This one is 80 x 24\.[\s\S]*Please enlarge it"),
            f"{what}: no request to enlarge:\n{pane.text()}",
        )
        pane.resize(80, 25)
        failures.check(
            pane.wait_for(lambda text: "No key yet" in text and "enlarge" not in text),
            f"{what}: the screen was not drawn once the terminal was large enough",
        )
        pane.escape_twice(1)
        ended_with(pane, 0, what, failures)
        check_sane(pane, what, failures)


def main():
    require_tmux()
    korvex = sys.argv[1]
    failures = Failures()
    for term in ["tmux-256color", "xterm-256color", "screen-256color"]:
        by_keys(korvex, term, failures)
        by_signal(korvex, term, signal.SIGTERM, 143, failures)
    term = "tmux-256color"
    by_ctrl_c(korvex, term, failures)
    by_signal(korvex, term, signal.SIGHUP, 129, failures)
    by_signal(korvex, term, signal.SIGSEGV, None, failures)
    by_signal(korvex, term, signal.SIGABRT, None, failures)
    by_signal(korvex, term, signal.SIGQUIT, 131, failures)
    stop_and_continue(korvex, term, failures)
    resize_small_and_back(korvex, term, failures)
    start_too_small(korvex, term, failures)
    failures.finish()


if __name__ == "__main__":
    main()
