#!/usr/bin/env python3
"""The zip an organiser downloads: the three programs as built, for the processor the zip's name
says (x64 or x86), and the guide, which Notepad on any Windows shows right (UTF-8 with a
byte-order mark, CR LF line ends).

Usage: zip_test.py ZIP ERUDION.exe ERUDION-STANDINGS.exe ERUDION-RIDDLES.exe
"""
import re
import sys
import unittest
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
import pe

ZIP, ERUDION, STANDINGS, RIDDLES = (Path(p) for p in sys.argv[1:5])
del sys.argv[1:5]


class Zip(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(ZIP)

    def test_holds_the_programs_as_built_and_the_guide(self):
        self.assertEqual(sorted(self.zip.namelist()),
                         ["README-ru.txt", "erudion-riddles.exe", "erudion-standings.exe",
                          "erudion.exe"])
        self.assertEqual(self.zip.read("erudion.exe"), ERUDION.read_bytes())
        self.assertEqual(self.zip.read("erudion-standings.exe"), STANDINGS.read_bytes())
        self.assertEqual(self.zip.read("erudion-riddles.exe"), RIDDLES.read_bytes())
        self.assertIsNone(self.zip.testzip())

    def test_programs_are_for_the_zips_processor(self):
        processor = re.search(r"-windows-(\w+)\.zip$", ZIP.name).group(1)
        for name in ["erudion.exe", "erudion-standings.exe", "erudion-riddles.exe"]:
            self.assertEqual(pe.machine(self.zip.read(name)), processor, name)

    def test_guide_is_for_notepad(self):
        data = self.zip.read("README-ru.txt")
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "no byte-order mark")
        text = data[3:].decode("utf-8")
        self.assertNotIn("\ufeff", text)
        self.assertEqual(text.count("\n"), text.count("\r\n"), "a line without CR LF")
        self.assertTrue(text.endswith("\r\n"))
        self.assertIsNone(re.search(r"@\w+@", text), "a placeholder left unfilled")
        version = re.search(r"erudion-(\d+\.\d+\.\d+)-windows", ZIP.name).group(1)
        self.assertIn("Эрудион " + version + " для Windows", text)
        for needed in ["res_<номер школы>.txt", "erudion-standings.exe", "/S", "ERUDION_MASTER_ANSWER",
                       "standings.csv", "erudion-riddles.exe make", "keywords.txt"]:
            self.assertIn(needed, text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
