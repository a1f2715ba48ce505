#!/usr/bin/env python3
"""Opens the CSV file of erudion-standings in LibreOffice Calc (headless, as a Russian-locale PC
opens it: Windows-1251, ';', formulas evaluated) and reads the cells back from the flat ODS
file it saves: names, classes and schools that begin like a formula come back as literal text,
never as a formula, and the other cells as the organiser expects them.

Usage: csv_in_libreoffice_test.py PATH_TO_ERUDION_STANDINGS PATH_TO_SOFFICE
"""
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

PROGRAM = None
SOFFICE = None

TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"

# Field ';', text '"', Windows-1251 (34), from line 1, standard columns, Russian (1049), quoted
# fields not forced to text, special numbers detected, spaces kept, formulas evaluated.
CSV_IMPORT = "CSV:59,34,34,1,,1049,false,true,,,false,,true"

HOSTILE_NAMES = [
    "=1+1",
    '=HYPERLINK("http://example.com";"жми")',
    "+7 999 123-45-67",
    "-Иванов-",
    "@SUM(1;2)",
    "\tТаб",
    "\rВозврат",
]

# (file, lines): every hostile text as names, and as class and school too.
FILES = {
    "res_27.txt": [f"{names}  8  27  Этап №5  Время:00:20:00   досрочно" for names in HOSTILE_NAMES]
    + [
        "Петров  8-1  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "Орлова  =2+2  27  Этап №3  Время:00:05:00   прервано",
        "Ким  -1  27  Этап №3  Время:00:06:00   Время истекло!",
    ],
    "res_=3+3.txt": ["Ли  9  =3+3 - Эрудион не начат"],
}


def read_fods(path):
    """Rows of (value type, formula, text, value) cells, empty trailing cells dropped."""
    rows = []
    for row in ET.parse(path).getroot().iter(TABLE + "table-row"):
        cells = []
        for cell in row.findall(TABLE + "table-cell"):
            repeat = int(cell.get(TABLE + "number-columns-repeated", "1"))
            paragraphs = ["".join(p.itertext()) for p in cell.findall(TEXT + "p")]
            value = (cell.get(OFFICE + "value") or cell.get(OFFICE + "time-value")
                     or cell.get(OFFICE + "date-value"))
            item = (cell.get(OFFICE + "value-type"), cell.get(TABLE + "formula"),
                    "\n".join(paragraphs), value)
            cells.extend([item] * min(repeat, 8))
        while cells and cells[-1][0] is None:
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def shown(text):
    """The text as a cell shows it: a tab as <text:tab/> (no text), a line break between
    paragraphs."""
    return text.replace("\t", "").replace("\r", "\n")


class CsvInLibreOffice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        root = Path(cls.temp.name)
        results = root / "results"
        results.mkdir()
        for name, lines in FILES.items():
            (results / name).write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))
        done = subprocess.run([PROGRAM, str(results), "--csv", str(root / "standings.csv")],
                              capture_output=True)
        assert done.returncode == 0, done.stderr.decode()
        # The same cells written as they are, with nothing done to them: LibreOffice must run
        # these as formulas, or the test proves nothing.
        (root / "raw.csv").write_bytes(b'=1+1;"=HYPERLINK(""http://x"";""x"")"\r\n')
        profile = root / "profile"
        subprocess.run(
            [SOFFICE, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
             f"--infilter={CSV_IMPORT}", "--convert-to", "fods", "--outdir", str(root),
             str(root / "standings.csv"), str(root / "raw.csv")],
            check=True, capture_output=True, timeout=240,
            env={"HOME": str(root), "PATH": "/usr/bin:/bin"})
        cls.sheet = read_fods(root / "standings.fods")
        cls.raw = read_fods(root / "raw.fods")

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_unprotected_formulas_do_run_here(self):
        self.assertEqual([cell[1] is not None for cell in self.raw[0]], [True, True])

    def test_no_cell_is_a_formula(self):
        for row in self.sheet:
            for cell in row:
                self.assertIsNone(cell[1], row)

    def cell(self, names, column):
        rows = [row for row in self.sheet if row[1][2].lstrip("'") == shown(names)]
        self.assertEqual(len(rows), 1, names)
        return rows[0][column]

    def test_names_that_begin_like_a_formula_read_as_text_with_an_apostrophe(self):
        for names in HOSTILE_NAMES:
            with self.subTest(names=names):
                self.assertEqual(self.cell(names, 1)[:3], ("string", None, "'" + shown(names)))

    def test_class_and_school_that_begin_like_a_formula_read_as_text(self):
        self.assertEqual(self.cell("Орлова", 2)[:3], ("string", None, "'=2+2"))
        self.assertEqual(self.cell("Ким", 2)[:3], ("string", None, "'-1"))
        self.assertEqual(self.cell("Ли", 3)[:3], ("string", None, "'=3+3"))

    def test_class_with_a_hyphen_and_times_read_as_written(self):
        self.assertEqual(self.cell("Петров", 2)[:3], ("string", None, "8-1"))
        # A time is a time to the spreadsheet, shown as written.
        self.assertEqual(self.cell("Петров", 5), ("time", None, "00:40:00", "PT00H40M00S"))
        self.assertEqual(self.cell("Петров", 0)[:3], ("float", None, "1"))
        self.assertEqual(self.cell("Петров", 6)[:3], ("string", None, "досрочно"))
        self.assertEqual(self.cell("Орлова", 6)[:3], ("string", None, "прервано"))


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    SOFFICE = sys.argv.pop(1)
    unittest.main(verbosity=2)
