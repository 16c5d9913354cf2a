#!/usr/bin/env python3
"""An installation into a temporary prefix, used as a user would use it.

    check_install.py CMAKE BUILD_DIR SOURCE_DIR

- `cmake --install BUILD --prefix PREFIX` puts every file in its place: the program,
  the manual, the shell function, the manual page and the bash completion;
- the installed program, started in a tree that holds no Korvex.DOC, shows the
  installed manual on F2;
- kx from the installed korvex.sh leaves the shell in the directory chosen with F10;
- every option that `korvex --help` lists is in the manual page and is offered by the
  bash completion.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CMAKE, BUILD, SOURCE = sys.argv[1:4]
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from korvex_run import report, run_korvex  # noqa: E402

FILES = {
    "bin/korvex": None,
    "share/korvex/Korvex.DOC": "Korvex.DOC",
    "share/korvex/korvex.sh": "packaging/korvex.sh",
    "share/man/man1/korvex.1": "packaging/korvex.1",
    "share/bash-completion/completions/korvex": "packaging/korvex.bash-completion",
}
FILES_MAN = "share/man/man1/korvex.1"


def check_files(prefix, failures):
    for relative, source in FILES.items():
        path = os.path.join(prefix, relative)
        if not os.path.isfile(path):
            failures.append("not installed: " + relative)
            continue
        if source is None:
            if not os.access(path, os.X_OK):
                failures.append("not executable: " + relative)
            continue
        with open(path, "rb") as installed, open(os.path.join(SOURCE, source), "rb") as original:
            if installed.read() != original.read():
                failures.append("%s differs from %s" % (relative, source))


def scratch_environment(scratch):
    """The environment with the settings kept in the scratch directory."""
    return dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"))


def check_manual_on_f2(korvex, scratch, failures):
    root = os.path.join(scratch, "tree")
    os.makedirs(os.path.join(root, "WORK"))
    ran, dumps = run_korvex(korvex, root, "F2 wait snap", [], cwd=os.path.join(root, "WORK"),
                            env=scratch_environment(scratch))
    if not dumps or "File: Korvex.DOC" not in dumps[0][0] \
            or "KORVEX VERSION 5.2S" not in dumps[0][1]:
        failures.append("F2 did not show the installed manual (status %d):\n%s"
                        % (ran.returncode, "\n".join(dumps[0] if dumps else [])))


def check_kx(prefix, scratch, failures):
    root = os.path.join(scratch, "kx")
    os.makedirs(os.path.join(root, "WORK", "SUB"))
    with open(os.path.join(root, "WORK", "SUB", "A.TXT"), "w") as f:
        f.write("a\n")
    script = ('. "$1/share/korvex/korvex.sh"; cd "$2/WORK" || exit 9; '
              'KORVEX="$1/bin/korvex" kx --drive "C:=$2" --keys-text "wait F10" -- Y "*.TXT"; '
              'echo "status $?"; pwd')
    ran = subprocess.run(["bash", "-c", script, "kx", prefix, root], capture_output=True,
                         text=True, timeout=60, stdin=subprocess.DEVNULL,
                         env=scratch_environment(scratch))
    expected = "status 0\n%s\n" % os.path.join(root, "WORK", "SUB")
    if ran.stdout != expected:
        failures.append("kx: expected %r, got %r (stderr %r)" % (expected, ran.stdout, ran.stderr))


def completions(prefix, word):
    script = ('. "$1/share/bash-completion/completions/korvex"; '
              'COMP_WORDS=(korvex "$2"); COMP_CWORD=1; _korvex; printf "%s\\n" "${COMPREPLY[@]}"')
    ran = subprocess.run(["bash", "-c", script, "complete", prefix, word], capture_output=True,
                         text=True, timeout=30, stdin=subprocess.DEVNULL)
    return set(ran.stdout.split())


def check_options(korvex, prefix, failures):
    listed = subprocess.run([korvex, "--help"], capture_output=True, text=True, timeout=30).stdout
    options = set(re.findall(r"^\s+(--[a-z][a-z0-9-]*)", listed, re.MULTILINE))
    if len(options) < 10:
        failures.append("--help lists too few options to check: %r" % listed)
    rendered = subprocess.run(["groff", "-man", "-Tutf8", "-P", "-cbou",
                               os.path.join(prefix, FILES_MAN)],
                              capture_output=True, text=True, timeout=30).stdout \
        if shutil.which("groff") else open(os.path.join(prefix, FILES_MAN)).read()
    rendered = rendered.replace("\u2010", "-").replace("\\-", "-")
    offered = completions(prefix, "--")
    for option in sorted(options):
        if not re.search(r"(^|[\s(,])%s\b" % re.escape(option), rendered, re.MULTILINE):
            failures.append("the manual page does not describe " + option)
        if option not in offered:
            failures.append("the completion does not offer " + option)
    if completions(prefix, "--str") != {"--string", "--string2"}:
        failures.append("--str completes to %r" % completions(prefix, "--str"))


def main():
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        prefix = os.path.join(scratch, "prefix")
        ran = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix],
                             capture_output=True, text=True, timeout=120)
        if ran.returncode != 0:
            return report("install", ["cmake --install failed: " + ran.stdout + ran.stderr])
        check_files(prefix, failures)
        korvex = os.path.join(prefix, "bin", "korvex")
        if os.access(korvex, os.X_OK):
            check_manual_on_f2(korvex, scratch, failures)
            check_kx(prefix, scratch, failures)
            check_options(korvex, prefix, failures)
    return report("install", failures)


if __name__ == "__main__":
    sys.exit(main())
