#!/usr/bin/env python3
"""The master answer on Windows as the guide in the zip and README.md show it, and how cmd
treats the variable ERUDION_MASTER_ANSWER.

The guides set the answer with the key file (`erudion.exe --set-master-answer`, typed in a
command prompt) and no longer show a file that holds the answer in the clear. The variable still
comes first where it is set, so what cmd does with it matters:
  - cmd reads a batch file a line at a time, each line in the console's code page of that
    moment: the OEM one (866 on Russian Windows) until a `chcp` line changes it, so a Russian
    answer in a .cmd file saved by Notepad arrives garbled; under Wine, in a Russian locale, a
    file without chcp gives exactly the garbled text that reading predicts;
  - an empty value removes the variable instead of setting it (so the key file or the built-in
    default applies);
  - the guide's commands, run by cmd under Wine, start erudion.exe (a stand-in that writes what
    it was given) and wait for it.

Usage: master_answer_cmd_test.py GUIDE README.md STAND_IN.exe WINE_RUN...
  GUIDE is README-ru.txt as packed; WINE_RUN runs a Windows program (tests/packaging/windows/wine-run.sh
  with a prefix of the test's own).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

GUIDE, README, STAND_IN = (Path(p) for p in sys.argv[1:4])
WINE_RUN = sys.argv[4:]
del sys.argv[1:]

VARIABLE = "ERUDION_MASTER_ANSWER"
OEM = "cp866"  # the OEM code page of Russian Windows
NOTEPAD_ANSI = "cp1251"  # what Notepad's "ANSI" is on Russian Windows
ANSWER = "мой-ответ"  # the examples' answer
FILE = "erudion-master.cmd"  # the guide's name for the file (a file named start.cmd would be
#                              run by its own `start` line under Wine, whose start is a program)


def guide_example():
    """The first indented lines after the guide says to open a command prompt."""
    text = GUIDE.read_bytes().decode("utf-8-sig").replace("\r\n", "\n")
    after = text[text.index("(cmd)"):].split("\n")
    start = next(i for i, line in enumerate(after) if line.startswith("    "))
    lines = []
    for line in after[start:]:
        if not line.startswith("    "):
            break
        lines.append(line[4:])
    return lines


def readme_example():
    """The first ```bat block of README.md."""
    text = README.read_text(encoding="utf-8")
    block = re.search(r"\n( *)```bat\n(.*?)\n *```", text, re.S)
    indent = len(block.group(1))
    return [line[indent:] for line in block.group(2).split("\n")]


def saved(lines, encoding):
    """A file of these lines as Notepad saves it: CR LF, no byte-order mark."""
    return "".join(line + "\r\n" for line in lines).encode(encoding)


def codec(code_page):
    return "utf-8" if code_page == 65001 else f"cp{code_page}"


def as_cmd_reads(data):
    """The file's lines as cmd on Windows reads them (see above)."""
    encoding = OEM
    lines = []
    for raw in data.split(b"\r\n"):
        line = raw.decode(encoding, errors="replace")
        lines.append(line)
        switch = re.fullmatch(r"\s*@?chcp\s+(\d+)\s*(>\s*nul\s*)?", line, re.I)
        if switch:
            encoding = codec(int(switch.group(1)))
    return lines


def answer_set(lines):
    """The value the lines give the variable before `start`, or None if they give none."""
    value = None
    for line in lines:
        line = line.strip()
        if re.match(r"start\b", line, re.I):
            return value
        quoted = re.fullmatch(r'set\s+"' + VARIABLE + r'=(.*)"', line, re.I)
        plain = re.fullmatch(r"set\s+" + VARIABLE + r"=(.*)", line, re.I)
        if quoted or plain:
            value = (quoted or plain).group(1) or None  # cmd removes a variable set to nothing
    raise AssertionError("the example never starts erudion.exe")


class Guides(unittest.TestCase):
    def test_set_the_key_file_and_keep_no_answer_in_a_file(self):
        guide = GUIDE.read_bytes().decode("utf-8-sig")
        for name, lines, text in [("guide", guide_example(), guide),
                                  ("README.md", readme_example(), README.read_text("utf-8"))]:
            with self.subTest(name):
                self.assertIn("--set-master-answer", lines[-1])
                self.assertTrue(lines[-1].startswith("start /wait "), lines[-1])
                # No example gives the variable an answer (a trial's `VAR='…' erudion` aside).
                self.assertIsNone(re.search(r"set\s+\"?" + VARIABLE + r"=[^\"\s`]", text, re.I))

    def test_guide_and_readme_show_one_example(self):
        self.assertEqual(guide_example(), readme_example())


class UnderWine(unittest.TestCase):
    """cmd under Wine in a Russian locale, starting the stand-in as erudion.exe."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.folder = Path(self.temp.name)
        shutil.copy(STAND_IN, self.folder / "erudion.exe")
        self.env = dict(os.environ, LC_ALL="ru_RU.UTF-8")
        self.env.pop(VARIABLE, None)

    def tearDown(self):
        self.temp.cleanup()

    def run_cmd(self, data, wait=True):
        """What the program started by a .cmd file of these bytes was given (wait=False: it
        must have been given it by the time cmd ends)."""
        (self.folder / FILE).write_bytes(data)
        given = self.folder / "master-answer.txt"
        given.unlink(missing_ok=True)
        subprocess.run([*WINE_RUN, "cmd", "/c", FILE], cwd=self.folder, env=self.env,
                       check=True, stdout=subprocess.DEVNULL, timeout=300)
        # `start` does not wait for the program; a start under load may take long.
        deadline = time.monotonic() + 120
        while wait and not given.exists():
            self.assertLess(time.monotonic(), deadline, "the program was not started")
            time.sleep(0.1)
        shown = given.read_text(encoding="utf-8")
        return None if shown == "unset" else shown.removeprefix("set:")

    def test_without_chcp_cmd_reads_the_oem_code_page(self):
        lines = [f"set {VARIABLE}={ANSWER}", 'start "" erudion.exe']
        for encoding in ["utf-8", NOTEPAD_ANSI]:
            with self.subTest(encoding):
                data = saved(lines, encoding)
                garbled = answer_set(as_cmd_reads(data))
                self.assertNotEqual(garbled, ANSWER)
                self.assertEqual(self.run_cmd(data), garbled)

    def test_guide_example_starts_the_program_and_waits_for_it(self):
        # The guide's folders are the test's own; its erudion.exe the stand-in.
        folder = "Z:" + str(self.folder.resolve()).replace("/", "\\")
        lines = ["@echo off"] + [
            re.sub(r"^cd /d .*", lambda _: f'cd /d "{folder}"', line)
            .replace('"C:\\Program Files\\Erudion\\erudion.exe"', "erudion.exe")
            for line in guide_example()]
        self.assertEqual(self.run_cmd(saved(lines, "ascii"), wait=False), None)

    def test_setting_nothing_removes_the_variable(self):
        self.env[VARIABLE] = "from-before"
        for line, given in [("rem nothing set", "from-before"), (f"set {VARIABLE}=", None),
                            (f'set "{VARIABLE}="', None)]:
            with self.subTest(line):
                self.assertEqual(self.run_cmd(saved(["@echo off", line, 'start "" erudion.exe'],
                                                    "ascii")), given)


if __name__ == "__main__":
    unittest.main(verbosity=2)
