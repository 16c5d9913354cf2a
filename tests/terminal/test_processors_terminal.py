"""On a real terminal, a processor gets the terminal: it writes on the plain screen and
reads what the user types there, and the catalog comes back when it ends. A program
that cannot be found is reported on that same plain screen, which waits for a key
before the catalog is drawn again.

Usage: test_processors_terminal.py KORVEX
"""

import os
import sys

from tmux_pane import Failures, Pane, require_tmux


def settings_image(processors):
    image = bytearray(b" " * 640)
    head = b"BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n"
    image[0:len(head)] = head
    for n in range(10):
        line = 30 + 59 * n
        image[line:line + 4] = b"ED%d=" % n
        value = processors.get(n, b"DBASE" if n == 2 else b"")
        image[line + 4:line + 4 + len(value)] = value
        image[line + 57:line + 59] = b"\r\n"
    return bytes(image)


def main():
    require_tmux()
    korvex = os.path.abspath(sys.argv[1])
    failures = Failures()
    with Pane("xterm-256color") as pane:
        root = os.path.realpath(pane.root)
        os.makedirs(os.path.join(root, "WORK"))
        os.makedirs(os.path.join(root, "BIN"))
        with open(os.path.join(root, "WORK", "A.TXT"), "w") as f:
            f.write("alpha\n")
        ask = os.path.join(root, "BIN", "ASK")
        with open(ask, "w") as f:
            f.write('#!/bin/sh\necho "CHILD GOT $1"\nprintf "ANSWER? "\nread answer\n'
                    f'echo "$answer" > {root}/ANSWER\n')
        os.chmod(ask, 0o755)
        with open(os.path.join(root, "KORVEX.INI"), "wb") as f:
            f.write(settings_image({0: b"C:\\BIN\\ASK", 3: b"NOSUCHPROG"}))

        pane.start_korvex(korvex, "--", "A.TXT")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown")
        pane.send("e")
        got = pane.wait_for(r"CHILD GOT (\S+)")
        failures.check(got and got.group(1) == os.path.join(root, "WORK", "A.TXT"),
                       "the program did not get the file's host path: " + pane.text()[:400])
        failures.check(pane.wait_for(r"ANSWER\? "), "the program's prompt is not shown")
        pane.type_line("forty-two")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown after the program")
        answer_file = os.path.join(root, "ANSWER")
        failures.check(os.path.exists(answer_file) and
                       open(answer_file).read().strip() == "forty-two",
                       "the program could not read the terminal")

        pane.send("p", "3")
        failures.check(pane.wait_for(r"Bad command or file name: NOSUCHPROG"),
                       "a missing program is not reported: " + pane.text()[:400])
        failures.check(pane.wait_for(r"Press any key to continue"),
                       "the report does not wait for a key")
        pane.send("x")
        failures.check(pane.wait_for(r"Page: 1"), "the catalog is not shown after the report")

        pane.send("Escape")
        pane.wait_for(r"Korvex Version 5\.2S")
        pane.send("Escape")
        failures.check(pane.wait_for(r"EXIT=0"), "Korvex did not end normally")
    failures.finish()


if __name__ == "__main__":
    main()
