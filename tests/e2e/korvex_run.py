"""Running korvex under a key script on a temporary tree, for the scripted end-to-end tests.

`run_korvex` starts the binary with drive C: on the tree, the key script given as text,
the screens written to a file in the tree and the fixed clock the case runner uses, and
hands back the finished process and the rows of every dump. `report` prints a script's
failures and gives its exit status. `settings_image` builds the 640-byte settings file
naming the processors, for tests that launch them; `settings_file` is where it goes.

Scripts import this module relative to their own file, so they run from any directory.
Standard library only.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

TIMEOUT_SECONDS = 60


def read_screens(path):
    """The rows (25 strings of 80 glyphs) of each dump in a screens file; none when korvex
    wrote no file."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [dump.rows for dump in run_case.parse_dumps(f.read())]


def config_home(root):
    return os.path.join(root, ".config")


def settings_file(root):
    """Where korvex keeps its settings for a run of `run_korvex` on `root`."""
    return os.path.join(config_home(root), "korvex", "korvex.ini")


def run_korvex(korvex, root, keys, tail, cwd, env=None):
    """Runs `korvex` with drive C: on `root`, the key script `keys` (text), the command tail
    `tail` and the working directory `cwd`; returns (the finished process, the dumps'
    rows). A screens file left by an earlier run in the same tree is removed first, so
    the dumps are this run's alone."""
    screens = os.path.join(root, "screens")
    if os.path.exists(screens):
        os.remove(screens)
    # The settings file is kept in the tree (hidden), never in the user's configuration.
    env = dict(os.environ if env is None else env, XDG_CONFIG_HOME=config_home(root))
    ran = subprocess.run(
        [korvex, "--drive", f"C:={root}", "--keys-text", keys, "--screen-out", screens,
         "--clock", run_case.DEFAULT_CLOCK, "--", *tail],
        cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True,
        timeout=TIMEOUT_SECONDS)
    return ran, read_screens(screens)


def report(title, failures):
    """Prints each failure and the run's verdict under `title`; the exit status."""
    for failure in failures:
        print("FAIL:", failure)
    print(f"{title}:", "FAILED" if failures else "ok")
    return 1 if failures else 0


def settings_image(processors):
    """The 640-byte settings file with the given processor values (number -> text or
    bytes); entry 2 is DBASE unless given, as in the built-in settings."""
    image = bytearray(b" " * 640)
    head = b"BS=0\r\nHi=F\r\nFC=0\r\nMC=0\r\nCC=0\r\n"
    image[0:len(head)] = head
    for n in range(10):
        line = 30 + 59 * n
        image[line:line + 4] = b"ED%d=" % n
        value = processors.get(n, "DBASE" if n == 2 else "")
        if isinstance(value, str):
            value = value.encode()
        assert len(value) <= 53
        image[line + 4:line + 4 + len(value)] = value
        image[line + 57:line + 59] = b"\r\n"
    return bytes(image)
