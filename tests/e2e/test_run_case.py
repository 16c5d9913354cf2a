#!/usr/bin/env python3
"""Checks the end-to-end case runner against a stand-in for korvex.

    test_run_case.py KORVEX    (the real binary is not used: the runner is under test)

The stand-in is a small Python program that records the arguments and working directory
it was given, writes the files and dumps its behaviour file asks for, and exits with the
status given there.
"""

import contextlib
import io
import json
import os
import shutil
import stat
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_case  # noqa: E402

FAKE = textwrap.dedent(r'''
    #!/usr/bin/env python3
    import json, os, sys, time
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "behaviour.json")) as f:
        behaviour = json.load(f)
    args = sys.argv[1:]
    with open(os.path.join(here, "seen.json"), "w") as f:
        json.dump({"args": args, "cwd": os.getcwd()}, f)
    def value(option):
        return args[args.index(option) + 1]
    screens = value("--screen-out")
    root = value("--drive")[len("C:="):]
    for number, (event, top) in enumerate(behaviour.get("dumps", []), start=1):
        rows = [top.ljust(80)] + [" " * 80] * 24
        attrs = ["1F" * 80] + ["07" * 80] * 24
        with open(screens, "a", encoding="utf-8") as f:
            f.write("@@ screen %d: %s\ncursor 0 %d hidden\n" % (number, event, len(top)))
            f.write("".join("|%s|\n" % r for r in rows))
            f.write("".join(a + "\n" for a in attrs))
    for path, text in behaviour.get("files", {}).items():
        with open(os.path.join(root, path), "w") as f:
            f.write(text)
    if "cwd" in behaviour:
        with open(value("--cwd-file"), "w") as f:
            f.write(os.path.join(root, behaviour["cwd"]))
    sys.stdout.write(behaviour.get("stdout", ""))
    if behaviour.get("hang"):
        time.sleep(3600)
    sys.exit(behaviour.get("status", 0))
''').lstrip()


class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp(prefix="korvex-runner-test-")
        self.fake = os.path.join(self.base, "korvex")
        with open(self.fake, "w") as f:
            f.write(FAKE)
        os.chmod(self.fake, os.stat(self.fake).st_mode | stat.S_IEXEC)
        self.case = os.path.join(self.base, "case")
        os.mkdir(self.case)
        self.write("keys", "Esc\n")

    def tearDown(self):
        shutil.rmtree(self.base, ignore_errors=True)

    def write(self, name, text):
        with open(os.path.join(self.case, name), "w", encoding="utf-8") as f:
            f.write(text)

    def behave(self, **behaviour):
        with open(os.path.join(self.base, "behaviour.json"), "w") as f:
            json.dump(behaviour, f)

    def run_runner(self):
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            status = run_case.run_case(self.fake, self.case)
        return status, output.getvalue()

    def seen(self):
        with open(os.path.join(self.base, "seen.json")) as f:
            return json.load(f)

    def test_every_check_passes_on_a_matching_run(self):
        self.write("tree.sh", "mkdir -p SRC/DEEP\necho hello > SRC/A.TXT\n")
        self.write("start", "SRC\n")
        self.behave(status=0, dumps=[["snap", "first"], ["exit", "Korvex ═ done"]],
                    files={"OUT.TXT": "copied text"}, cwd="SRC/DEEP", stdout="C:\\SRC\\A.TXT\n")
        self.write("expect", textwrap.dedent("""\
            # a comment
            status 0
            dumps 2
            screen 1
            row 0 ~first
            cursor 0 5 hidden
            screen last
            row 0 |%s|
            row 1 |%s|
            attr 0 0 1F
            attrs 1 0 79 07
            file SRC/A.TXT
            nofile SRC/B.TXT
            filetext SRC/A.TXT ~hello
            filetext OUT.TXT ~copied text
            filesize SRC/A.TXT 6
            stdout ~A.TXT
            cwd SRC/DEEP
            """ % ("Korvex ═ done".ljust(80), " " * 80)))
        status, output = self.run_runner()
        self.assertEqual(status, 0, output)
        seen = self.seen()
        self.assertTrue(seen["cwd"].endswith(os.path.join("root", "SRC")))
        self.assertIn("--clock", seen["args"])
        self.assertEqual(seen["args"][seen["args"].index("--clock") + 1], "2026-12-22T10:30:00")
        self.assertTrue(seen["args"][seen["args"].index("--keys") + 1].endswith("case/keys"))

    def test_args_are_expanded_and_keep_their_own_clock_and_tail(self):
        self.write("args", "--drive D:=$ROOT/d --clock 2000-01-01T00:00:00 -- Y '*.TXT'\n")
        self.behave(status=3, dumps=[["end of keys", ""], ["exit", ""]])
        self.write("expect", "status 3\ndumps 2\ncwd .\n")
        status, output = self.run_runner()
        args = self.seen()["args"]
        # The cwd check fails (the stand-in wrote no cwd file); the rest passed.
        self.assertEqual(status, 1)
        self.assertIn("expect line 3 failed: cwd .", output)
        self.assertNotIn("expect line 1", output)
        self.assertEqual(args.count("--clock"), 1)
        self.assertEqual(args[-3:], ["--", "Y", "*.TXT"])
        drive = args[args.index("--drive", args.index("--drive") + 1) + 1]
        self.assertTrue(drive.startswith("D:=/") and drive.endswith("/root/d"), drive)
        self.assertLess(args.index("--screen-out"), args.index("--"))

    def test_failures_show_the_check_and_the_screen(self):
        self.behave(status=0, dumps=[["exit", "Korvex menu"]])
        self.write("expect", "status 3\nrow 0 ~Catalog\nattr 0 4 4F\nrow 0 |short|\n"
                   "bogus 1\nscreen 2\n")
        status, output = self.run_runner()
        self.assertEqual(status, 1)
        self.assertIn("exit status 0, expected 3", output)
        self.assertIn("row 0 does not contain 'Catalog'", output)
        self.assertIn(" 0 |Korvex menu", output)  # the screen is printed
        self.assertIn("column 4 is 1F", output)
        self.assertIn("1F1F1F1F1F", output)  # attribute rows for an attribute check
        self.assertIn("there is no screen 2 (1 dumps)", output)
        self.assertIn("unknown check 'bogus'", output)
        self.assertIn("exactly 80 glyphs", output)

    def test_a_hang_fails_with_the_last_screen(self):
        self.behave(hang=True, dumps=[["snap", "still walking"]])
        self.write("expect", "status 0\n")
        saved = run_case.TIMEOUT_SECONDS
        run_case.TIMEOUT_SECONDS = 2
        try:
            status, output = self.run_runner()
        finally:
            run_case.TIMEOUT_SECONDS = saved
        self.assertEqual(status, 1)
        self.assertIn("did not end within 2 s", output)
        self.assertIn("still walking", output)

    def test_a_failing_tree_script_fails_the_case(self):
        self.write("tree.sh", "exit 4\n")
        self.behave()
        self.write("expect", "status 0\n")
        status, output = self.run_runner()
        self.assertEqual(status, 1)
        self.assertIn("tree.sh failed with status 4", output)

    def test_torn_last_dump_is_dropped_and_garbage_is_reported(self):
        good = "@@ screen 1: exit\ncursor 0 0 normal\n" + ("|" + " " * 80 + "|\n") * 25 + \
            ("07" * 80 + "\n") * 25
        self.assertEqual(len(run_case.parse_dumps(good + "@@ screen 2: exit\ncursor 0")), 1)
        with self.assertRaises(run_case.DumpError):
            run_case.parse_dumps(good.replace("|" + " " * 80 + "|", "|" + " " * 79 + "|", 1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
