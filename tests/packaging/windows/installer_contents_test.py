#!/usr/bin/env python3
"""An installer an organiser downloads, opened without running it (7-Zip reads NSIS
installers): it is a program for the processor its name says, so the x86 one starts on 32-bit
Windows, and it installs the three programs as built and the guide as packed, with an uninstaller.

Usage: installer_contents_test.py 7ZZ SETUP.exe ERUDION.exe ERUDION-STANDINGS.exe
       ERUDION-RIDDLES.exe README-ru.txt
"""
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import pe

SEVEN_ZIP = sys.argv[1]
SETUP, ERUDION, STANDINGS, RIDDLES, GUIDE = (Path(p) for p in sys.argv[2:7])
del sys.argv[1:7]


class Installer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.files = Path(cls.temp.name)
        subprocess.run([SEVEN_ZIP, "x", "-y", f"-o{cls.files}", str(SETUP)], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_is_a_program_for_its_processor(self):
        processor = re.search(r"-windows-(\w+)-setup\.exe$", SETUP.name).group(1)
        self.assertEqual(pe.machine(SETUP.read_bytes()), processor)

    def test_installs_the_programs_as_built_and_the_guide(self):
        installed = sorted(p.name for p in self.files.iterdir() if p.is_file())
        self.assertEqual(installed, ["README-ru.txt", "erudion-riddles.exe",
                                     "erudion-standings.exe", "erudion.exe", "uninstall.exe"])
        for name, built in [("erudion.exe", ERUDION), ("erudion-standings.exe", STANDINGS),
                            ("erudion-riddles.exe", RIDDLES), ("README-ru.txt", GUIDE)]:
            self.assertEqual((self.files / name).read_bytes(), built.read_bytes(), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
