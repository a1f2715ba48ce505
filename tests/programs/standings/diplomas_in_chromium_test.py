#!/usr/bin/env python3
"""The diplomas as a browser prints them: erudion-standings --diplomas on a fixture folder, the
page printed to PDF by headless Chromium (--print-to-pdf), the PDF read by poppler's pdfinfo
(pages, their size) and pdftotext (each page's text on its own).

- one A4 landscape page per team that began a stage, in ranked order, each with its award,
  the names (markup in them as text), class, school, place, stage and time, title and date;
- a shared place shares its degree; --top N prints places 1..N only; --school ranks one school.

Usage: diplomas_in_chromium_test.py ERUDION_STANDINGS CHROMIUM
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = CHROMIUM = None

FILES = {
    "pc1/res_27.txt": [
        "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "<b>Ёж</b> & Co \"Ура\"  9 Б  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "Сидорова Анна  9  27  Этап №12  Время:00:41:07   досрочно",
        "Никто  8  27 - Эрудион не начат",
    ],
    "pc2/res_113.txt": [
        "Ким Олег  10 А  113  Этап №Эрудион завершен  Время:00:52:30   Время истекло!",
        "Ли Мин  11  113  Этап №12  Время:00:41:07   прервано",
    ],
}

# (award, names, the rest of the page's text that must be there) in page order.
ALL = [
    ("Диплом I степени", "Петров Илья, Орлова Вера", ["Класс: 8, школа: 27", "Место: 1",
                                                      "все 20 этапов пройдены", "время: 00:40:00"]),
    ("Диплом I степени", "<b>Ёж</b> & Co \"Ура\"", ["Класс: 9 Б, школа: 27", "Место: 1"]),
    ("Диплом III степени", "Ким Олег", ["Класс: 10 А, школа: 113", "Место: 3",
                                       "время: 00:52:30"]),
    ("Сертификат участника", "Сидорова Анна", ["Место: 4", "этап: 12", "время: 00:41:07"]),
    ("Сертификат участника", "Ли Мин", ["Место: 4", "этап: 12"]),
]


class Diplomas(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = Path(cls.temp.name) / "results"
        for name, lines in FILES.items():
            path = cls.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes("".join(l + "\r\n" for l in lines).encode("cp1251"))

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def diplomas(self, *options):
        """The program's diplomas of the folder, printed: each PDF page's text, and pdfinfo's."""
        page = self.root / "diplomas.html"
        page.unlink(missing_ok=True)
        run = subprocess.run([PROGRAM, "--diplomas", "--title", "Эрудион & друзья",
                              "--date", "20 декабря 2026", *options, str(self.root)],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(page.exists())
        pdf = Path(self.temp.name) / "diplomas.pdf"
        pdf.unlink(missing_ok=True)
        args = [CHROMIUM, "--headless", "--disable-gpu", "--no-pdf-header-footer",
                f"--user-data-dir={Path(self.temp.name) / 'profile'}",
                f"--print-to-pdf={pdf}", page.as_uri()]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        subprocess.run(args, capture_output=True, timeout=120, check=True)
        info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True,
                              check=True).stdout
        fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
        pages = int(fields["Pages"])
        texts = [subprocess.run(["pdftotext", "-f", str(k), "-l", str(k), str(pdf), "-"],
                                capture_output=True, text=True, check=True).stdout
                 for k in range(1, pages + 1)]
        return run.stdout, fields, [" ".join(t.split()) for t in texts]

    def check_pages(self, texts, expected):
        self.assertEqual(len(texts), len(expected), texts)
        for k, (text, (award, names, rest)) in enumerate(zip(texts, expected), start=1):
            self.assertIn(award, text, f"page {k}")
            self.assertIn(names, text, f"page {k}")
            for part in rest:
                self.assertIn(part, text, f"page {k}")
            # One award a page: a page with two would hold the next team too.
            awards = sum(text.count(a) for a in ("Диплом", "Сертификат участника"))
            self.assertEqual(awards, 1, f"page {k}: {text}")
            for part in ("Эрудион & друзья", "20 декабря 2026", "Председатель жюри",
                         "Организатор"):
                self.assertIn(part, text, f"page {k}")

    def test_a_page_per_team_that_began(self):
        out, info, texts = self.diplomas()
        self.assertIn(f"Дипломы: {self.root / 'diplomas.html'} (страниц: 5)", out)
        # A4 landscape: 297 × 210 mm.
        width, height = [float(v) for v in info["Page size"].split()[0:3:2]]
        self.assertAlmostEqual(width, 841.9, delta=1.5)
        self.assertAlmostEqual(height, 595.3, delta=1.5)
        self.check_pages(texts, ALL)
        self.assertFalse(any("Никто" in t for t in texts), "no sheet for a run that never began")

    def test_top_prints_the_first_places(self):
        self.check_pages(self.diplomas("--top", "3")[2], ALL[:3])
        # A place shared at the edge is printed whole.
        self.check_pages(self.diplomas("--top=1")[2], ALL[:2])

    def test_a_school_ranked_on_its_own(self):
        _, _, texts = self.diplomas("--school", "113")
        self.check_pages(texts, [("Диплом I степени", "Ким Олег", ["Место: 1"]),
                                 ("Диплом II степени", "Ли Мин", ["Место: 2", "этап: 12"])])


if __name__ == "__main__":
    PROGRAM, CHROMIUM = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
