#!/usr/bin/env python3
"""erudion-standings --live on a fixture folder: finished lines of every note, journals in play,
a stale journal, a broken one, a bad line, names with markup. The page it writes is parsed as
HTML (Python's html.parser), never searched as text, and the rows, their order, states and
texts are read from the parsed table. The folder is the same bytes and times afterwards.

Usage: board_test.py PATH_TO_ERUDION_STANDINGS
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from board_page import read_page  # noqa: E402

PROGRAM = None

NAME_MARKUP = "<script>alert(1)</script> & \"Ёж\""
NAME_ENTITY = "Команда &amp; <b>жирные</b>"

# (file, lines) as the quiz writes them, stored in Windows-1251 with CR LF.
FILES = {
    "pc1/res_27.txt": [
        "Финиш Досрочно  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
        "Финиш Час  9  27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!",
        "Финиш Прерван  10  27  Этап №Эрудион завершен  Время:00:55:00   прервано",
        "Этап Досрочно  8  27  Этап №12  Время:00:41:07   досрочно",
        NAME_MARKUP + "  8  27  Этап №20  Время:00:59:00   Время истекло!",
        "Петров Илья  8  27  Этап №12  Вре",  # cut short: line 6
        "Этап Прерван  7  27  Этап №3  Время:00:05:00   прервано",
        "Не начали  8  27 - Эрудион не начат",
    ],
    "pc2/deep/res_лицей № 2.txt": [
        "Ли  11 А  лицей № 2  Этап №Эрудион завершен  Время:00:40:00   досрочно",
    ],
}


def journal(names, cls, school, stage, recorded, clock, note="   досрочно", appending=None):
    text = (f"erudion-journal 1\nnames={names}\nclass={cls}\nschool={school}\nstage={stage}\n"
            f"time={recorded}\nnote={note}\nclock={clock}\nupdated=2026-12-15T09:20:00Z\n")
    if appending is not None:
        text += f"appending={appending}\n"
    return text + "end\n"


# (file, text, seconds since it was written)
JOURNALS = [
    (".erudion-PC1-00000000000000a1.run", journal(NAME_ENTITY, "8", "27", "15", "00:30:00", "00:31:00"), 1),
    ("pc2/.erudion-PC2-00000000000000a2.run", journal("В игре", "9", "лицей № 2", "3", "00:04:00", "00:05:00"), 1),
    # Stale: its quiz was killed; «нет связи», at its last clock.
    (".erudion-PC3-00000000000000a3.run", journal("Пропали", "8", "27", "7", "00:20:00", "00:21:00"), 120),
    # Finished, waiting on the last screen: its journal is not refreshed, and it is not lost.
    (".erudion-PC4-4711.run", journal("Дошли", "8", "27", "Эрудион завершен", "00:45:00", "00:45:00"), 300),
    (".erudion-PC5-00000000000000a5.run", "erudion-journal 1\nnames=обрыв", 1),
]
# Beside a journal, as a quiz leaves it mid-replace: never read (the quiz writes it unshared).
TEMP_FILE = (".erudion-PC1-00000000000000a1.run.tmp",
             journal(NAME_ENTITY, "8", "27", "19", "00:50:00", "00:51:00"))

# place, names, class, school, stage (number as shown), data-stage, state as shown, data-state
EXPECTED = [
    ["1", "Финиш Досрочно", "8", "27", "✓", "21", "завершил", "finished"],
    ["1", "Ли", "11 А", "лицей № 2", "✓", "21", "завершил", "finished"],
    ["3", "Дошли", "8", "27", "✓", "21", "завершил", "finished"],
    ["4", "Финиш Час", "9", "27", "✓", "21", "завершил", "finished"],
    ["5", "Финиш Прерван", "10", "27", "✓", "21", "завершил", "finished"],
    ["6", NAME_MARKUP, "8", "27", "20", "20", "время истекло", "timeout"],
    ["7", NAME_ENTITY, "8", "27", "15", "15", "в игре", "playing"],
    ["8", "Этап Досрочно", "8", "27", "12", "12", "досрочно", "early"],
    ["9", "Пропали", "8", "27", "7", "7", "нет связи", "lost"],
    ["10", "В игре", "9", "лицей № 2", "3", "3", "в игре", "playing"],
    ["11", "Этап Прерван", "7", "27", "3", "3", "прервано", "interrupted"],
    ["12", "Не начали", "8", "27", "—", "0", "досрочно", "early"],
]


def snapshot(root):
    """Every file under `root` but the page: its bytes and times."""
    out = {}
    for path in sorted(root.rglob("*")):
        if path.is_file() and not path.name.startswith("board.html"):
            st = path.stat()
            out[str(path.relative_to(root))] = (path.read_bytes(), st.st_mtime_ns, st.st_ino)
    return out


class Board:
    """erudion-standings --live running in the background."""

    def __init__(self, folder, *options, env=None, cwd=None):
        folder = [str(folder)] if folder else []  # none: the working folder
        self.process = subprocess.Popen([PROGRAM, "--live", *options, *folder], cwd=cwd,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        out, err = self.process.communicate(timeout=30)
        return self.process.returncode, out.decode(), err.decode()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()


def wait_for(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("not within %d s" % seconds)


def page_when(path, check):
    """The page once it exists and `check` holds for it (the board rewrites it every 2 s)."""
    def ready():
        if not path.exists():
            return None
        page = read_page(path)
        return page if check(page) else None
    return wait_for(ready)


class LiveBoard(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = Path(self.temp.name) / "results"
        self.root.mkdir()
        for name, lines in FILES.items():
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))
        now = time.time()
        for name, text, age in JOURNALS:
            path = self.root / name
            path.write_text(text, encoding="utf-8")
            os.utime(path, (now - age, now - age))
        (self.root / TEMP_FILE[0]).write_text(TEMP_FILE[1], encoding="utf-8")
        (self.root / ".erudion-PC1-00000000000000a1.lock").write_bytes(b"")
        self.boards = []

    def tearDown(self):
        for board in self.boards:
            board.kill()
        self.temp.cleanup()

    def start(self, *options, folder=None, env=None, cwd=None):
        board = Board(None if cwd else folder or self.root, *options, env=env, cwd=cwd)
        self.boards.append(board)
        return board

    def test_rows_order_states_and_texts(self):
        before = snapshot(self.root)
        board = self.start("--no-open")
        page = page_when(self.root / "board.html", lambda p: p["stopped"] == "0")
        self.assertEqual(page["title"], ["Эрудион — табло"])
        self.assertEqual(page["h1"], ["Эрудион — табло"])
        self.assertEqual([r["cells"] for r in page["rows"]], EXPECTED)
        self.assertEqual(page["headings"],
                         ["Место", "Участники", "Класс", "Школа", "Этап", "Время этапа", "Часы",
                          "Состояние"])
        # Markup in names is text: the page's one script is its own, and no <b> came in.
        self.assertEqual(page["scripts"], 1)
        self.assertEqual(list(page["tree"].all("b")), [])
        by_names = {r["cells"][1]: r for r in page["rows"]}
        # The stage bar: the stages passed, the one in play, the ones ahead.
        self.assertEqual(by_names[NAME_ENTITY]["bar"], ["p"] * 14 + ["c"] + [""] * 5)
        self.assertEqual(by_names["Финиш Час"]["bar"], ["p"] * 20)
        self.assertEqual(by_names["Не начали"]["bar"], [""] * 20)
        # Runs in play tick on from their clock; a lost one and the ended ones stand still.
        playing = by_names[NAME_ENTITY]
        self.assertIsNotNone(playing["clock"])
        self.assertGreaterEqual(int(playing["clock"]), 31 * 60 * 1000)
        self.assertLess(int(playing["clock"]), 32 * 60 * 1000)
        # Each row in play shows the time it is ranked by apart from its clock.
        self.assertEqual(playing["time"], "00:30:00")
        self.assertEqual(by_names["Пропали"]["time"], "00:20:00")
        self.assertEqual(by_names["Пропали"]["clock_text"], "00:21:00")
        self.assertIsNone(by_names["Пропали"]["clock"])
        self.assertEqual(by_names["Этап Досрочно"]["clock_text"], "")
        self.assertEqual(by_names["Этап Досрочно"]["time"], "00:41:07")
        self.assertIsNone(by_names["Дошли"]["clock"])
        self.assertEqual(by_names["Не начали"]["time"], "")
        # What it could not read, and nothing else.
        self.assertEqual(len(page["problems"]), 2, page["problems"])
        self.assertTrue(page["problems"][0].startswith("pc1/res_27.txt:6: строка оборвана"),
                        page["problems"][0])
        self.assertTrue(page["problems"][1].startswith(
            ".erudion-PC5-00000000000000a5.run: журнал не прочитать"), page["problems"][1])
        self.assertIn("Не прочитано: 2", page["header"].text())

        status, out, err = board.stop()
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(len(lines), 3, out)
        self.assertEqual(lines[0], "Табло: " + str(self.root / "board.html"))
        self.assertEqual(lines[1], "Обновляется каждые 2 с; остановить: Ctrl+C.")
        self.assertEqual(lines[2], "Табло остановлено.")
        last = read_page(self.root / "board.html")
        self.assertEqual(last["stopped"], "1")
        self.assertIn("Табло остановлено", last["header"].text())
        self.assertEqual([r["cells"] for r in last["rows"]], EXPECTED)
        self.assertTrue(all(r["clock"] is None for r in last["rows"]), "no clock ticks")
        # Nothing it read was written, renamed or touched; it left only its page.
        self.assertEqual(snapshot(self.root), before)
        self.assertEqual(sorted(p.name for p in self.root.glob("board.html*")), ["board.html"])

    def test_no_names(self):
        out = Path(self.temp.name) / "elsewhere" / "табло.html"
        out.parent.mkdir()
        board = self.start("--no-open", "--no-names", "--out", str(out))
        page = page_when(out, lambda p: len(p["rows"]) == len(EXPECTED))
        self.assertEqual([r["cells"] for r in page["rows"]],
                         [[c[0], None, *c[2:]] for c in EXPECTED])
        self.assertEqual(page["headings"],
                         ["Место", "Класс", "Школа", "Этап", "Время этапа", "Часы", "Состояние"])
        self.assertTrue(all(r["count"] == 7 for r in page["rows"]))
        # No name anywhere on the page, not even in an attribute.
        text = out.read_text(encoding="utf-8")
        for row in EXPECTED:
            for form in (row[1], row[1].replace("&", "&amp;").replace("<", "&lt;")):
                self.assertNotIn(form, text)
        self.assertFalse((self.root / "board.html").exists())
        self.assertEqual(board.stop()[0], 0)

    def test_a_new_answer_and_a_vanishing_folder(self):
        out = Path(self.temp.name) / "board.html"
        self.start("--no-open", "--out", str(out))
        page_when(out, lambda p: len(p["rows"]) == len(EXPECTED))
        # An accepted answer: the journal is replaced, as the quiz replaces it.
        path = self.root / JOURNALS[1][0]
        temp = path.with_name(path.name + ".tmp")
        temp.write_text(journal("В игре", "9", "лицей № 2", "4", "00:06:00", "00:06:00"))
        temp.replace(path)
        page = page_when(out, lambda p: any(r["cells"][1] == "В игре" and r["cells"][5] == "4"
                                            for r in p["rows"]))
        # The folder goes away (a share disconnected) and comes back: the board goes on.
        away = Path(self.temp.name) / "away"
        self.root.rename(away)
        page = page_when(out, lambda p: not p["rows"])
        self.assertEqual(len(page["problems"]), 1, page["problems"])
        self.assertIn("нет такого файла или папки", page["problems"][0])
        away.rename(self.root)
        page_when(out, lambda p: len(p["rows"]) == len(EXPECTED))

    def test_opens_the_browser_once(self):
        bin_dir = Path(self.temp.name) / "bin"
        bin_dir.mkdir()
        calls = Path(self.temp.name) / "calls"
        fake = bin_dir / "xdg-open"
        fake.write_text(f"#!/bin/sh\necho \"$@\" >> '{calls}'\n")
        fake.chmod(0o755)
        env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
        # Started in the results folder, as the menu entry and the shortcut start it: the
        # browser gets the page's whole path.
        board = self.start(env=env, cwd=self.root)
        wait_for(calls.exists)
        page_when(self.root / "board.html", lambda p: True)
        time.sleep(5)  # two more updates
        self.assertEqual(calls.read_text().splitlines(), [str(self.root / "board.html")])
        self.assertEqual(board.stop()[0], 0)

    def test_says_when_no_browser_could_be_started(self):
        no_programs = Path(self.temp.name) / "no-programs"
        no_programs.mkdir()
        board = self.start(env=dict(os.environ, PATH=str(no_programs)))
        page_when(self.root / "board.html", lambda p: True)
        status, out, err = board.stop()
        self.assertEqual(status, 0)
        self.assertEqual(err.splitlines(), [
            "erudion-standings: браузер не запустить: откройте страницу табло в браузере сами"])

    def test_stops_on_sigterm_too(self):
        board = self.start("--no-open")
        page_when(self.root / "board.html", lambda p: True)
        board.process.send_signal(signal.SIGTERM)
        board.process.communicate(timeout=30)
        self.assertEqual(board.process.returncode, 0)
        self.assertEqual(read_page(self.root / "board.html")["stopped"], "1")

    def test_refuses_a_page_over_a_file_it_reads(self):
        for name in ("pc1/res_27.txt", JOURNALS[0][0]):
            target = self.root / name
            before = target.read_bytes()
            done = subprocess.run([PROGRAM, "--live", "--no-open", "--out", str(target),
                                   str(self.root)], capture_output=True, timeout=30)
            self.assertEqual(done.returncode, 2, name)
            self.assertIn("табло его не перезапишет", done.stderr.decode())
            self.assertEqual(target.read_bytes(), before)

    def test_files_of_an_earlier_day_are_left_out_unless_asked_for(self):
        # Last year's file of a school, beside today's; the board shows today's competition.
        old = self.root / "2025/res_27.txt"
        old.parent.mkdir()
        old.write_bytes("Прошлый Год  8  27  Этап №9  Время:00:30:00   досрочно\r\n"
                        .encode("cp1251"))
        day = time.time() - 24 * 3600
        os.utime(old, (day, day))
        cases = [((), False), (("--hours", "23"), False), (("--hours=25",), True),
                 (("--all",), True)]
        for options, shown in cases:
            with self.subTest(options=options):
                out = Path(self.temp.name) / ("board-%s.html" % "".join(options))
                board = self.start("--no-open", "--out", str(out), *options)
                page = page_when(out, lambda p: p["stopped"] == "0")
                names = [r["cells"][1] for r in page["rows"]]
                self.assertEqual("Прошлый Год" in names, shown, names)
                self.assertEqual(len(names), len(EXPECTED) + shown, names)
                self.assertEqual(board.stop()[0], 0)
        # Written to again, it is today's: its new line and its old one are shown.
        with old.open("ab") as file:
            file.write("Этот Год  8  27  Этап №4  Время:00:10:00   досрочно\r\n".encode("cp1251"))
        out = Path(self.temp.name) / "board-appended.html"
        board = self.start("--no-open", "--out", str(out))
        page = page_when(out, lambda p: p["stopped"] == "0")
        names = [r["cells"][1] for r in page["rows"]]
        self.assertIn("Прошлый Год", names)
        self.assertIn("Этот Год", names)
        self.assertEqual(board.stop()[0], 0)

    def test_refuses_a_folder_that_is_not_there(self):
        done = subprocess.run([PROGRAM, "--live", "--no-open", str(self.root / "nowhere")],
                              capture_output=True, timeout=30)
        self.assertEqual(done.returncode, 2)
        self.assertIn("нет такой папки", done.stderr.decode())


if __name__ == "__main__":
    PROGRAM = str(Path(sys.argv.pop(1)).resolve())
    unittest.main()
