#!/usr/bin/env python3
"""External processors launched from a file catalog, through Korvex's own command
interpreter. Each case builds a temporary tree with a settings file naming the
processors, runs Korvex under a key script, and reads back what the launched program
was given: a small recorder script (executed directly, never through a shell) writes
its arguments, NUL-separated, and its working directory.

Cases: a blank entry launches nothing; E passes only the first word of entry 0 and the
file; the DBASE entry gets the file's directory; A runs $VISUAL and V runs $PAGER with
its own words; a host name full of shell metacharacters reaches the program as one
argument, unchanged, and nothing in it runs; a program that cannot be found is
reported on the program's own screen (standard output here); a command and a path
that do not fit the command tail launch nothing and say so on row 24; in a directory
catalog the program gets the directory under the pointer; a tab in an entry ends its first
word, so the word after it never takes the file's place (an entry /bin/rm, a tab and
VICTIM.TXT removes the listed file and leaves VICTIM.TXT); blanks before an entry's
program are passed over.

Usage: test_processors_launch.py KORVEX
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvex_run import run_korvex, settings_file, settings_image  # noqa: E402

KORVEX = os.path.abspath(sys.argv[1])

RECORDER = """#!/bin/sh
for a in "$@"; do printf '%s\\0' "$a"; done > "$KORVEX_RECORD"
pwd > "$KORVEX_RECORD.cwd"
"""


class Tree:
    def __init__(self, root):
        self.root = root
        self.work = os.path.join(root, "WORK")
        self.bin = os.path.join(root, "bin")
        self.record = os.path.join(root, "record")
        os.makedirs(self.work)
        os.makedirs(self.bin)
        self.recorder = self.program("rec")

    def program(self, name):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(RECORDER)
        os.chmod(path, 0o755)
        return path

    def settings(self, processors):
        path = settings_file(self.root)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(settings_image(processors))

    def file(self, relative, text="x\n"):
        path = os.path.join(self.work, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def run(self, keys, tail, extra_env=None):
        env = {k: v for k, v in os.environ.items()
               if k not in ("VISUAL", "EDITOR", "PAGER", "COMSPEC")}
        env["PATH"] = self.bin + ":" + env.get("PATH", "/usr/bin:/bin")
        env["KORVEX_RECORD"] = self.record
        env.update(extra_env or {})
        return run_korvex(KORVEX, self.root, keys, tail, cwd=self.work, env=env)

    def recorded(self):
        if not os.path.exists(self.record):
            return None
        with open(self.record, "rb") as f:
            data = f.read()
        return [part.decode("utf-8", "surrogateescape") for part in data.split(b"\0")[:-1]]

    def recorded_cwd(self):
        with open(self.record + ".cwd") as f:
            return f.read().strip()


def same_path(a, b):
    return os.path.realpath(a) == os.path.realpath(b)


def case_blank_entry_launches_nothing(tree, failures):
    tree.settings({0: tree.recorder})
    tree.file("A.TXT")
    _, screens = tree.run('wait "P3" snap Esc', ["A.TXT"])
    if tree.recorded() is not None:
        failures.append("blank entry 3 launched something")
    if not screens or "A        TXT" not in screens[0][1] or "Page:" not in screens[0][24]:
        failures.append("blank entry: catalog not shown again")


def case_entry_with_options_passes_first_word_and_file(tree, failures):
    tree.settings({0: tree.recorder + " -x --ignored"})
    target = tree.file("A.TXT")
    tree.run('wait "e" Esc', ["A.TXT"])
    got = tree.recorded()
    if got is None or len(got) != 1 or not same_path(got[0], target):
        failures.append(f"E with options: arguments {got!r}, expected only {target}")
        return
    if not same_path(tree.recorded_cwd(), tree.work):
        failures.append(f"E: program ran in {tree.recorded_cwd()}, not {tree.work}")


def case_dbase_gets_the_directory(tree, failures):
    # Processor 2 is DBASE in the built-in settings; a bare name is found in PATH in
    # lower case.
    tree.program("dbase")
    tree.settings({})
    tree.file("SUB/B.TXT")
    tree.run('wait "P2" Esc', ["Y", "B.TXT"])
    got = tree.recorded()
    sub = os.path.join(tree.work, "SUB")
    if got is None or len(got) != 1 or not same_path(got[0], sub):
        failures.append(f"DBASE: arguments {got!r}, expected the directory {sub}")


def case_a_runs_the_editor(tree, failures):
    tree.settings({})
    target = tree.file("A.TXT")
    tree.run('wait "a" Esc', ["A.TXT"], {"VISUAL": "rec", "EDITOR": "/bin/false"})
    got = tree.recorded()
    if got is None or len(got) != 1 or not same_path(got[0], target):
        failures.append(f"A: arguments {got!r}, expected {target}")


def case_v_runs_the_pager_with_its_words(tree, failures):
    tree.settings({})
    target = tree.file("A.TXT")
    tree.run('wait "v" Esc', ["A.TXT"], {"PAGER": "rec -R"})
    got = tree.recorded()
    if got is None or len(got) != 2 or got[0] != "-R" or not same_path(got[1], target):
        failures.append(f"V: arguments {got!r}, expected -R and {target}")


def case_metacharacters_reach_the_program_as_one_argument(tree, failures):
    tree.settings({0: tree.recorder})
    name = "it's a $(touch PWNED) `x`; & | > name.txt"
    target = tree.file(name)
    _, screens = tree.run('wait "e" snap Esc', ["*.TXT"])
    got = tree.recorded()
    if got is None or len(got) != 1 or not same_path(got[0], target):
        failures.append(f"metacharacters: arguments {got!r}, expected {target!r}")
    if os.path.basename(got[0] if got else "") != name:
        failures.append(f"metacharacters: name changed on the way: {got!r}")
    for where in (tree.root, tree.work, os.getcwd()):
        if os.path.exists(os.path.join(where, "PWNED")):
            failures.append("metacharacters: a command in the file name ran")
    if screens and "~" not in screens[0][1]:
        failures.append("metacharacters: the catalog does not show the alias")


def case_missing_program_is_reported_on_its_screen(tree, failures):
    tree.settings({0: "NOSUCHPROG"})
    tree.file("A.TXT")
    ran, screens = tree.run('wait "e" snap Esc', ["A.TXT"])
    if b"Bad command or file name: NOSUCHPROG" not in ran.stdout:
        failures.append(f"missing program: stdout {ran.stdout[:200]!r}")
    if not screens or "Page:" not in screens[0][24]:
        failures.append("missing program: catalog not shown again")


def case_command_and_path_too_long_launch_nothing(tree, failures):
    command = tree.recorder
    deep = "DIRECTORY1/DIRECTORY2/DIRECTORY3/DIRECTORY4/DIREC"
    tree.file(deep + "/LONGNAME.TXT")
    tree.settings({0: command})
    _, screens = tree.run('wait "e" snap Space Esc', ["Y", "LONGNAME.TXT"])
    if tree.recorded() is not None:
        failures.append("too long: a program was launched with a cut path")
    if not screens or not screens[0][24].startswith(" Path too long for this processor"):
        failures.append("too long: no alert line: " + (screens[0][24] if screens else "-"))


def case_directory_catalog_hands_the_directory(tree, failures):
    tree.settings({0: tree.recorder})
    tree.file("SUB/A.TXT")
    tree.run('C-T "C:\\WORK<Y>" F6 wait Down "e" Esc Esc', [])
    got = tree.recorded()
    sub = os.path.join(tree.work, "SUB")
    if got is None or len(got) != 1 or not same_path(got[0], sub):
        failures.append(f"directory catalog: arguments {got!r}, expected {sub}")


def case_tab_ends_the_program_word(tree, failures):
    tree.settings({0: "/bin/rm\tVICTIM.TXT"})
    listed = tree.file("A.TXT")
    victim = tree.file("VICTIM.TXT")
    tree.run('wait "e" Esc', ["A.TXT"])
    if not os.path.exists(victim):
        failures.append("tab: the word after the tab was taken as the file (VICTIM.TXT removed)")
    if os.path.exists(listed):
        failures.append("tab: the listed file did not reach the program (A.TXT kept)")


def case_blanks_before_the_program_are_passed_over(tree, failures):
    tree.settings({0: "  \t" + tree.recorder})
    target = tree.file("A.TXT")
    tree.run('wait "e" Esc', ["A.TXT"])
    got = tree.recorded()
    if got is None or len(got) != 1 or not same_path(got[0], target):
        failures.append(f"leading blanks: arguments {got!r}, expected only {target}")


CASES = [
    case_blank_entry_launches_nothing,
    case_entry_with_options_passes_first_word_and_file,
    case_dbase_gets_the_directory,
    case_a_runs_the_editor,
    case_v_runs_the_pager_with_its_words,
    case_metacharacters_reach_the_program_as_one_argument,
    case_missing_program_is_reported_on_its_screen,
    case_command_and_path_too_long_launch_nothing,
    case_directory_catalog_hands_the_directory,
    case_tab_ends_the_program_word,
    case_blanks_before_the_program_are_passed_over,
]


def main():
    failures = []
    failed_cases = 0
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="korvex-proc-") as root:
            before = len(failures)
            case(Tree(root), failures)
            ok = len(failures) == before
            failed_cases += 0 if ok else 1
            print(f"{case.__name__}: {'ok' if ok else 'FAILED'}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failed_cases else 0


if __name__ == "__main__":
    sys.exit(main())
