#!/usr/bin/env python3
"""The Debian package holds the installed files under /usr, and its program runs.

    check_debian_package.py BUILD_DIR

cpack makes the package from the build's CPack configuration into a temporary
directory; dpkg-deb lists and unpacks it (no root needed). Exits 77 (a skip) where
cpack or dpkg-deb is not installed.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
BUILD = sys.argv[1]
EXPECTED = {
    "./usr/bin/korvex",
    "./usr/share/korvex/Korvex.DOC",
    "./usr/share/korvex/korvex.sh",
    "./usr/share/man/man1/korvex.1",
    "./usr/share/bash-completion/completions/korvex",
}


def main():
    if not shutil.which("cpack") or not shutil.which("dpkg-deb"):
        print("cpack or dpkg-deb is not installed: skipped")
        return SKIP
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        made = subprocess.run(["cpack", "-G", "DEB", "-B", scratch, "--config",
                               os.path.join(BUILD, "CPackConfig.cmake")],
                              capture_output=True, text=True, timeout=300)
        packages = glob.glob(os.path.join(scratch, "korvex_*.deb"))
        if made.returncode != 0 or len(packages) != 1:
            print("FAIL: cpack -G DEB:", made.stdout, made.stderr)
            return 1
        listing = subprocess.run(["dpkg-deb", "-c", packages[0]], capture_output=True,
                                 text=True, check=True).stdout
        files = {line.split()[-1] for line in listing.splitlines() if line.startswith("-")}
        if files != EXPECTED:
            failures.append("package files: %r, expected %r" % (sorted(files), sorted(EXPECTED)))
        control = subprocess.run(["dpkg-deb", "-f", packages[0], "Package", "Depends"],
                                 capture_output=True, text=True, check=True).stdout
        if "Package: korvex" not in control or "libncursesw" not in control:
            failures.append("control fields: %r" % control)
        unpacked = os.path.join(scratch, "root")
        subprocess.run(["dpkg-deb", "-x", packages[0], unpacked], check=True)
        ran = subprocess.run([os.path.join(unpacked, "usr", "bin", "korvex"), "--version"],
                             capture_output=True, text=True, timeout=30)
        if ran.returncode != 0 or ran.stdout.strip() != "Korvex Version 5.2S":
            failures.append("the packaged program: status %d, %r" % (ran.returncode, ran.stdout))
    for failure in failures:
        print("FAIL:", failure)
    print("debian package:", "FAILED" if failures else "ok")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
