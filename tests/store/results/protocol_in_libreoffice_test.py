#!/usr/bin/env python3
"""Opens the protocol file the quiz saves (protocol_<school>.csv) in LibreOffice Calc, headless,
as a Russian-locale PC opens it (Windows-1251, ';', formulas evaluated), and reads the cells
back from the flat ODS file it saves: every field of every record intact, in its column; names
and a riddle set's name that begin like a formula are text, never a formula.

Usage: protocol_in_libreoffice_test.py SAVE_PROTOCOL PATH_TO_SOFFICE
"""
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

SAVE = SOFFICE = None
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"
CSV_IMPORT = "CSV:59,34,34,1,,1049,false,true,,,false,,true"
HEADING = (["run", "pc", "names", "class", "school", "set", "started", "ended", "stage", "time",
            "note"] + [f"t{k:02d}" for k in range(1, 21)]
           + ["master", "wrong", "away", "away_s", "resumed", "extra"])
NAMES = ["=1+1", "Петров; Орлова", "-Иванов-", "@SUM(1;2)", 'Ким "Ли"']


def read_fods(path):
    rows = []
    for row in ET.parse(path).getroot().iter(TABLE + "table-row"):
        cells = []
        for cell in row.findall(TABLE + "table-cell"):
            repeat = int(cell.get(TABLE + "number-columns-repeated", "1"))
            text = "\n".join("".join(p.itertext()) for p in cell.findall(TEXT + "p"))
            cells.extend([(cell.get(TABLE + "formula"), text)] * min(repeat, 40))
        while cells and cells[-1][1] == "":
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


class ProtocolInLibreOffice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        root = Path(cls.temp.name)
        (root / "results").mkdir()
        subprocess.run([SAVE, str(root / "results")], check=True)
        profile = root / "profile"
        subprocess.run(
            [SOFFICE, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
             f"--infilter={CSV_IMPORT}", "--convert-to", "fods", "--outdir", str(root),
             str(root / "results" / "protocol_27.csv")],
            check=True, capture_output=True, timeout=240,
            env={"HOME": str(root), "PATH": "/usr/bin:/bin"})
        cls.sheet = read_fods(root / "protocol_27.fods")

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_no_cell_is_a_formula(self):
        for row in self.sheet:
            for formula, _ in row:
                self.assertIsNone(formula, row)

    def test_every_field_in_its_column(self):
        self.assertEqual([text for _, text in self.sheet[0]], HEADING)
        self.assertEqual(len(self.sheet), 1 + len(NAMES))
        for n, names in enumerate(NAMES):
            row = [text for _, text in self.sheet[1 + n]]
            row += [""] * (len(HEADING) - len(row))
            shown = "'" + names if names[0] in "=+-@" else names
            expected = [f"9f3a0c5d7e21b48{n}", f"pc9/pc{n}", shown, "8", "27", "'+Осень" if n == 1 else "",
                        f"2026-12-20 09:00:0{n}", f"2026-12-20 09:40:0{n}", "3", "00:02:30",
                        "досрочно", f"00:01:0{n}", "00:02:30"] + [""] * 18 + [
                        "2 4", " ".join([ "0", str(n)] + ["0"] * 17 + ["12"]), "0", "0",
                        f"00:20:00@pc{n}", "0"]
            with self.subTest(names=names):
                # Dates and times are the spreadsheet's own, shown as written.
                self.assertEqual(row, expected)


if __name__ == "__main__":
    SAVE = sys.argv.pop(1)
    SOFFICE = sys.argv.pop(1)
    unittest.main(verbosity=2)
