#!/usr/bin/env python3
"""The jury's report (erudion-standings --report) on a fixture folder of known protocols, with a
subfolder: its per-stage numbers, in the page and in report.csv, against the same numbers
computed here from the fixture itself; the jury's flags; the run with a line and no record
«без протокола»; and the page in headless Chromium at 1920×1080 (the screenshot is kept), the
bar chart showing a bar for each of the 20 stages where the layout puts it (ImageMagick reads
the pixels).

Usage: report_test.py ERUDION_STANDINGS CHROMIUM [SCREENSHOT.png]
"""
import html.parser
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

PROGRAM = CHROMIUM = SCREENSHOT = None

HEADING = ("run;pc;names;class;school;set;started;ended;stage;time;note;"
           + ";".join(f"t{k:02d}" for k in range(1, 21))
           + ";master;wrong;away;away_s;resumed;extra")


def clock(seconds):
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


# (folder, run id, names, class, school, pass times in seconds, master stages, wrong per stage,
#  away count, away seconds, continuations); the stage and time of the line follow from them.
RUNS = [
    ("", "a001", "Иванов Иван; Орлова Вера", "8", "27", [60 * k + 3 * k * k for k in range(1, 21)],
     [], {2: 3, 7: 1}, 0, 0, []),
    ("", "a002", "=Петров", "9", "27", [100, 104, 300, 900, 1500], [2], {1: 1, 6: 4}, 2, 75,
     []),
    ("", "a003", "Сидорова Анна", "7", "27", [200, 500, 503, 504, 1200, 2000, 2600, 3000], [4, 5],
     {}, 0, 0, ["00:20:00@pc7"]),
    ("sub", "b001", "Ким Ли", "10", "113", [90, 400, 800], [], {4: 2}, 1, 10, []),
    ("sub", "b002", "Ли Ким", "10", "113", [], [], {1: 5}, 0, 0, ["00:01:00@pc2", "00:30:00@pc3"]),
    ("sub", "b003", "Ан Ян", "11", "113", [30, 60, 95, 160, 230, 300, 400, 500, 600, 700, 800, 900,
                                            1000, 1100, 1200, 1300, 1400, 1500, 1600, 3500],
     [20], {}, 0, 0, []),
]
# A line of an older version's run: no record.
WITHOUT = ("sub", "Старый Пётр", "6", "113", "3", "00:10:00")


def stage_and_time(passes):
    if len(passes) == 20:
        return "Эрудион завершен", clock(passes[-1])
    return str(len(passes) + 1), clock(passes[-1]) if passes else "00:00:00"


def write_fixture(root):
    protocols, lines = {}, {}
    for folder, run, names, cls, school, passes, master, wrong, away, away_s, resumed in RUNS:
        stage, time = stage_and_time(passes)
        ts = [clock(s) for s in passes] + [""] * (20 - len(passes))
        cells = [run, "pc1", names, cls, school, "", "2026-12-20 09:00:00", "2026-12-20 10:00:00",
                 stage, time, "досрочно", *ts, " ".join(map(str, master)),
                 " ".join(str(wrong.get(k, 0)) for k in range(1, 21)), str(away), str(away_s),
                 " ".join(resumed), "0"]
        row = ";".join(f'"{c}"' if ";" in c else f"\"'{c}\"" if c[:1] == "=" else c for c in cells)
        protocols.setdefault((folder, school), []).append(row)
        lines.setdefault((folder, school), []).append(
            f"{names}  {cls}  {school}  Этап №{stage}  Время:{time}   досрочно")
    folder, names, cls, school, stage, time = WITHOUT
    lines.setdefault((folder, school), []).append(
        f"{names}  {cls}  {school}  Этап №{stage}  Время:{time}   досрочно")
    for (folder, school), rows in protocols.items():
        (root / folder).mkdir(exist_ok=True)
        (root / folder / f"protocol_{school}.csv").write_bytes(
            "".join(r + "\r\n" for r in [HEADING] + rows).encode("cp1251"))
    for (folder, school), rows in lines.items():
        (root / folder / f"res_{school}.txt").write_bytes(
            "".join(r + "\r\n" for r in rows).encode("cp1251"))


def expected_stages():
    """Per stage: reached, passed, median (the lower one), fastest, slowest, wrong, master."""
    table = []
    for k in range(1, 21):
        reached = passed = wrong = master = 0
        spent = []
        for _, _, _, _, _, passes, masters, wrongs, _, _, _ in RUNS:
            reached += k == 1 or len(passes) >= k - 1
            if len(passes) >= k:
                passed += 1
                spent.append(passes[k - 1] - (passes[k - 2] if k > 1 else 0))
            wrong += wrongs.get(k, 0)
            master += k in masters
        times = ([clock(statistics.median_low(spent)), clock(min(spent)), clock(max(spent))]
                 if spent else ["", "", ""])
        table.append([str(k), str(reached), str(passed), *times, str(wrong), str(master)])
    return table


def expected_flags():
    flags = set()
    for _, _, names, cls, school, passes, masters, _, away, away_s, resumed in RUNS:
        team = f"{names}, {cls} класс, школа {school}"
        for k in masters:
            flags.add(f"{team}: этап {k} - пройден ответом-ключом")
        for k in range(1, len(passes) + 1):
            spent = passes[k - 1] - (passes[k - 2] if k > 1 else 0)
            if spent <= 5:
                flags.add(f"{team}: этап {k} - пройден за {spent} с")
        if away:
            flags.add(f"{team} - уходили из викторины: {away} раз, {away_s} с")
        if resumed:
            flags.add(f"{team} - забег продолжен: {', '.join(resumed)}")
    return flags


class Page(html.parser.HTMLParser):
    """The per-stage table's rows, the flags, the runs without a record, the chart's groups."""

    def __init__(self):
        super().__init__()
        self.stages, self.flags, self.without, self.groups = [], [], [], 0
        self.where, self.cell = None, None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("table", "ul") and "id" in attrs:
            self.where = attrs["id"]
        if tag == "g" and attrs.get("class") == "stage":
            self.groups += 1
        if self.where == "per-stage" and tag == "tr" and "data-stage" in attrs:
            self.stages.append([])
        if tag in ("td", "li"):
            self.cell = ""

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data

    def handle_endtag(self, tag):
        if tag == "td" and self.where == "per-stage" and self.stages:
            self.stages[-1].append(self.cell)
        if tag == "li":
            {"flags": self.flags, "without": self.without}.get(self.where, []).append(self.cell)
        if tag in ("td", "li"):
            self.cell = None
        if tag in ("table", "ul"):
            self.where = None


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = Path(cls.temp.name) / "results"
        cls.root.mkdir()
        write_fixture(cls.root)
        done = subprocess.run([PROGRAM, "--report", str(cls.root)], capture_output=True)
        assert done.returncode == 0, done.stderr.decode()
        cls.html = (cls.root / "report.html").read_text("utf-8")
        cls.page = Page()
        cls.page.feed(cls.html)

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_per_stage_numbers_in_the_page(self):
        self.assertEqual(self.page.stages, expected_stages())

    def test_per_stage_numbers_in_the_csv(self):
        data = (self.root / "report.csv").read_bytes()
        self.assertTrue(data.endswith(b"\r\n"))
        rows = [row.split(";") for row in data.decode("cp1251").split("\r\n")[:-1]]
        self.assertEqual(rows[0], ["stage", "reached", "passed", "median", "fastest", "slowest",
                                   "wrong", "master"])
        self.assertEqual(rows[1:], expected_stages())

    def test_the_flags_are_listed(self):
        self.assertEqual(set(self.page.flags), expected_flags())
        self.assertEqual(len(self.page.flags), len(expected_flags()))

    def test_a_line_without_a_record(self):
        folder, names, cls, school, _, _ = WITHOUT
        self.assertEqual(self.page.without, [f"{names}, {cls} класс, школа {school}"])
        self.assertEqual(self.html.count("без протокола"), 1)

    def test_self_contained(self):
        for needle in ("<script", "src=", "href=", "url("):
            self.assertNotIn(needle, self.html)
        self.assertEqual(self.page.groups, 20)
        self.assertEqual(self.html.count('class="timeline"'), len(RUNS))

    def test_out_names_the_page_and_the_table_goes_beside_it(self):
        out = Path(self.temp.name) / "elsewhere"
        out.mkdir()
        done = subprocess.run([PROGRAM, "--report", str(self.root), "--out",
                               str(out / "jury.html")], capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(sorted(p.name for p in out.iterdir()), ["jury.html", "report.csv"])

    def test_in_chromium_every_stage_has_its_bar(self):
        shot = Path(SCREENSHOT) if SCREENSHOT else Path(self.temp.name) / "report.png"
        profile = Path(self.temp.name) / "chromium"
        subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
                        "--hide-scrollbars", f"--user-data-dir={profile}",
                        "--window-size=1920,1080", f"--screenshot={shot}",
                        (self.root / "report.html").as_uri()],
                       check=True, capture_output=True, timeout=120)
        # The chart's stage k: its slot from 36 px (the page's margin) + 40 + 58 (k - 1); the
        # reached bar from 4 px into it, the passed bar from 12 px.
        for k in range(1, 21):
            left = 36 + 40 + 58 * (k - 1)
            colours = {}
            for name, x in (("reached", left + 6), ("passed", left + 29)):
                pixels = subprocess.run(["convert", str(shot), "-crop", f"1x1080+{x}+0", "+repage",
                                         "txt:-"], check=True, capture_output=True, text=True)
                colours[name] = pixels.stdout.upper()
            with self.subTest(stage=k):
                self.assertIn("#C9D6E3", colours["reached"])
                self.assertIn("#2D5B88", colours["passed"])


class ManyTeamsOfASchool(unittest.TestCase):
    """A school's teams past the first 50 places are listed without their timeline, and the
    page says how many they are; another school's teams keep theirs; the per-stage numbers, in
    the page and in report.csv, count every team."""

    def report(self, teams):
        global RUNS, WITHOUT
        runs = [("", f"c{i:03d}", f"Команда {i:03d}", "8", "5",
                 [60 * k for k in range(1, 2 + i % 19)], [], {}, 0, 0, []) for i in range(teams)]
        runs += [("", "d001", "Другая", "9", "6", [100, 200], [], {}, 0, 0, [])]
        saved = RUNS, WITHOUT
        RUNS, WITHOUT = runs, ("", "Старый Пётр", "6", "6", "3", "00:10:00")
        with tempfile.TemporaryDirectory() as temp:
            try:
                write_fixture(Path(temp))
            finally:
                RUNS, WITHOUT = saved
            done = subprocess.run([PROGRAM, "--report", temp], capture_output=True)
            self.assertEqual(done.returncode, 0, done.stderr.decode())
            table = (Path(temp) / "report.csv").read_bytes().decode("cp1251")
            self.table = [row.split(";") for row in table.split("\r\n")[1:-1]]
            return (Path(temp) / "report.html").read_text("utf-8")

    def test_timelines_per_school(self):
        note = ('<p id="timelines-left-out">Ход забега показан для первых 50 команд каждой '
                'школы; не показан для 3 - их время по этапам есть в файлах protocol_*.csv.</p>')
        for teams, timelines, left_out in [(50, 51, None), (53, 51, note)]:
            with self.subTest(teams=teams):
                page = self.report(teams)
                self.assertEqual(page.count('class="timeline"'), timelines)
                self.assertEqual(page.count("<tr><td class=\"n\">"), teams + 2)
                if left_out:
                    self.assertIn(left_out, page)
                else:
                    self.assertNotIn("timelines-left-out", page)
                # Every team of the school reached stage 1 and passed it, the other one too;
                # stage 2: the school's teams with two passes or more (i % 19 >= 1), and it.
                reached = [teams + 1, teams + 1]
                passed = [teams + 1, sum(1 for i in range(teams) if i % 19 >= 1) + 1]
                self.assertEqual([row[1:3] for row in self.table[:2]],
                                 [[str(r), str(p)] for r, p in zip(reached, passed)])
                parsed = Page()
                parsed.feed(page)
                self.assertEqual(parsed.stages[:2], [row for row in self.table[:2]])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    CHROMIUM = sys.argv.pop(1)
    if len(sys.argv) > 1:
        SCREENSHOT = sys.argv.pop(1)
    unittest.main(verbosity=2)
