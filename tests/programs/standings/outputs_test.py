#!/usr/bin/env python3
"""Reads back what erudion-standings writes with readers of its own: the CSV file with Python's
csv module as Windows-1251 with ';', the page with an XML parser (it is well-formed XHTML).

Usage: outputs_test.py PATH_TO_ERUDION_STANDINGS
       outputs_test.py -- RUNNER... PATH_TO_ERUDION_STANDINGS   (e.g. a Windows build under Wine)
"""
import csv
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

PROGRAM = []  # the command that runs the program
XHTML = "{http://www.w3.org/1999/xhtml}"

# (file, lines) as the quiz writes them; the lines are given as text and stored in Windows-1251.
FILES = {
    "pc1/res_27.txt": [
        "Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно",
        "Команда \"Ёж\"; <лучшие> & Co  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "Петров Илья, Орлова Вера  8  27 - Эрудион не начат",
    ],
    "pc2/res_27.txt": [
        "Сидорова  Анна  9  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!",
        "=1+1  -1  27  Этап №3  Время:00:05:00   прервано",
    ],
    "pc2/deep/res_лицей № 2.txt": [
        "Ли  8  лицей № 2  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "Ким   8  лицей № 2  Этап №20  Время:00:59:00   Время истекло!",
    ],
}

HEADINGS = ["Место", "Участники", "Класс", "Школа", "Этап", "Время", "Итог"]
ALL_ROWS = [
    ["1", "Команда \"Ёж\"; <лучшие> & Co", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"],
    ["1", "Ли", "8", "лицей № 2", "Эрудион завершен", "00:40:00", "досрочно"],
    ["3", "Сидорова  Анна", "9", "27", "Эрудион завершен", "00:52:30", "Время истекло!"],
    ["4", "Ким ", "8", "лицей № 2", "20", "00:59:00", "Время истекло!"],
    ["5", "Петров Илья, Орлова Вера", "8", "27", "12", "00:41:07", "досрочно"],
    ["6", "=1+1", "-1", "27", "3", "00:05:00", "прервано"],
    ["7", "Петров Илья, Орлова Вера", "8", "27", "", "", "не начат"],
]
SCHOOL_27_CLASS_8 = [
    ["1", "Команда \"Ёж\"; <лучшие> & Co", "8", "27", "Эрудион завершен", "00:40:00", "досрочно"],
    ["2", "Петров Илья, Орлова Вера", "8", "27", "12", "00:41:07", "досрочно"],
    ["3", "Петров Илья, Орлова Вера", "8", "27", "", "", "не начат"],
]


def as_in_csv(rows):
    """A cell that a spreadsheet would run as a formula has an apostrophe in front in the CSV."""
    return [["'" + cell if cell[:1] in ("=", "+", "-", "@", "\t", "\r") else cell for cell in row]
            for row in rows]


def text_of(element):
    return "".join(element.itertext())


class Outputs(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = Path(self.temp.name)
        for name, lines in FILES.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))

    def tearDown(self):
        self.temp.cleanup()

    def run_program(self, *options):
        csv_path, html_path = self.root / "out.csv", self.root / "out.html"
        done = subprocess.run(
            [*PROGRAM, *options, "--csv", str(csv_path), "--html", str(html_path),
             str(self.root / "pc1"), str(self.root / "pc2")],
            capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        return csv_path, html_path

    def read_csv(self, path):
        data = path.read_bytes()
        self.assertFalse(data.startswith(b"\xef\xbb\xbf"), "no byte-order mark in Windows-1251")
        self.assertIn(b"\r\n", data)
        with open(path, encoding="cp1251", newline="") as f:
            return list(csv.reader(f, delimiter=";"))

    def read_html(self, path):
        root = ET.parse(path).getroot()  # raises on anything not well-formed
        self.assertEqual(root.tag, XHTML + "html")
        return root

    def html_rows(self, root):
        body = root.find(f"{XHTML}body/{XHTML}table/{XHTML}tbody")
        return [[text_of(td) for td in tr.findall(XHTML + "td")] for tr in body.findall(XHTML + "tr")], \
               [tr.get("class") for tr in body.findall(XHTML + "tr")]

    def test_csv_reads_back_as_the_standings(self):
        csv_path, _ = self.run_program()
        self.assertEqual(self.read_csv(csv_path), [HEADINGS] + as_in_csv(ALL_ROWS))

    def test_csv_of_one_school_and_class_is_ranked_on_its_own(self):
        csv_path, _ = self.run_program("--school", "27", "--class", "8")
        self.assertEqual(self.read_csv(csv_path), [HEADINGS] + SCHOOL_27_CLASS_8)

    def test_html_holds_the_standings_and_marks_places_1_to_3(self):
        _, html_path = self.run_program()
        root = self.read_html(html_path)
        headings = [text_of(th) for th in root.iter(XHTML + "th")]
        self.assertEqual(headings, HEADINGS)
        rows, classes = self.html_rows(root)
        self.assertEqual(rows, ALL_ROWS)
        self.assertEqual(classes, ["place-1", "place-1", "place-3", None, None, None, None])

    def test_html_needs_nothing_from_outside(self):
        _, html_path = self.run_program()
        root = self.read_html(html_path)
        for element in root.iter():
            tag = element.tag.replace(XHTML, "")
            self.assertNotIn(tag, {"script", "link", "img", "iframe", "object", "embed"})
            for attribute in ("src", "href"):
                self.assertIsNone(element.get(attribute), tag)
        head = root.find(XHTML + "head")
        meta = head.find(XHTML + "meta")
        self.assertEqual(meta.get("charset"), "utf-8")
        style = text_of(head.find(XHTML + "style"))
        self.assertNotIn("url(", style)
        self.assertNotIn("@import", style)
        body_size = re.search(r"body\s*\{[^}]*font-size:\s*(\d+)px", style)
        self.assertIsNotNone(body_size)
        self.assertGreaterEqual(int(body_size.group(1)), 24, "large type for a projector")

    def test_html_names_the_selection(self):
        _, html_path = self.run_program("--school", "27", "--class", "8")
        root = self.read_html(html_path)
        rows, _ = self.html_rows(root)
        self.assertEqual(rows, SCHOOL_27_CLASS_8)
        texts = [text_of(p) for p in root.iter(XHTML + "p")]
        self.assertIn("школа 27, класс 8", texts)


if __name__ == "__main__":
    if sys.argv[1] == "--":
        PROGRAM = sys.argv[2:]
        del sys.argv[1:]
    else:
        PROGRAM = [sys.argv.pop(1)]
    unittest.main(verbosity=2)
