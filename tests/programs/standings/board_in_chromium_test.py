#!/usr/bin/env python3
"""The live board's page in a real browser: headless Chromium at 1920×1080, driven through its
DevTools protocol over a pipe (--remote-debugging-pipe: JSON messages ended by NUL on fds 3 and
4, no other library needed), the board running on a folder of 30 runs.

- all 30 rows are on the screen without scrolling, each inside the screen and none over
  another, in letters big enough for a projector; checked on the laid-out page and on the
  screenshot itself (decoded by ImageMagick): every row's stage bar shows its stage in colour
  where the layout puts it, the lost run's state has its red ground;
- the clock of a run in play moves on by two seconds in two seconds;
- with more runs than fit, the page scrolls by itself, and a reload (every 2 s) keeps a
  position scrolled to by hand.

Usage: board_in_chromium_test.py ERUDION_STANDINGS CHROMIUM [SCREENSHOT.png]
"""
import base64
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from board_page import read_page

PROGRAM = CHROMIUM = SCREENSHOT = None
WIDTH, HEIGHT = 1920, 1080

SURNAMES = ["Иванов", "Петрова", "Сидоров", "Кузнецова", "Смирнов", "Попова", "Волков",
            "Лебедева", "Козлов", "Новикова", "Морозов", "Соколова", "Щербаков", "Шишкина"]
NOTES = ["   досрочно", "   Время истекло!", "   прервано"]


def journal(names, cls, school, stage, recorded, clock):
    return (f"erudion-journal 1\nnames={names}\nclass={cls}\nschool={school}\nstage={stage}\n"
            f"time={recorded}\nnote=   досрочно\nclock={clock}\nupdated=2026-12-15T09:20:00Z\nend\n")


def make_folder(root, runs, lost=()):
    """`runs` runs: two in three ended (results lines), one in three in play (journals); the
    journals numbered in `lost` last written two minutes ago. Long names and the widest
    letters, so the columns are tried."""
    lines = {}
    now = time.time()
    for i in range(runs):
        names = f"{SURNAMES[i % 14]} {SURNAMES[(i * 5 + 3) % 14]}, команда «Ш{'Щ' * (i % 7)}»"
        if i % 3 == 2:
            name = root / f".erudion-PC{i:02d}-{i:016x}.run"
            stage = 1 + i % 20
            name.write_text(journal(names, f"{5 + i % 7} Б", "лицей № 1543", stage,
                                    f"00:{i % 50:02d}:00", f"00:{i % 50 + 1:02d}:00"), "utf-8")
            age = 120 if i in lost else 0
            os.utime(name, (now - age, now - age))
            continue
        school = ["27", "113", "1543"][i % 3]
        stage = "Эрудион завершен" if i % 5 == 0 else str(1 + (i * 7) % 20)
        line = (f"{names}  {5 + i % 7}  {school}  Этап №{stage}  "
                f"Время:00:{10 + i % 49:02d}:{i % 60:02d}{NOTES[i // 3 % 3]}")
        lines.setdefault(school, []).append(line)
    for school, text in lines.items():
        (root / f"res_{school}.txt").write_bytes(
            "".join(l + "\r\n" for l in text).encode("cp1251"))


class DevTools:
    """Chromium, headless, with one page, spoken to over its debugging pipe."""

    def __init__(self, profile):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()
        args = [CHROMIUM, "--headless", "--remote-debugging-pipe", f"--user-data-dir={profile}",
                f"--window-size={WIDTH},{HEIGHT}", "--hide-scrollbars", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--disable-gpu",
                "--disable-dev-shm-usage", "--mute-audio", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        # Chromium takes the pipe as its fds 3 (commands in) and 4 (answers out).
        def child_fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)
        self.process = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=child_fds,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer, self.next_id, self.events = b"", 0, []
        targets = self.call("Target.getTargets")["targetInfos"]
        page = [t for t in targets if t["type"] == "page"][0]
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=WIDTH,
                  height=HEIGHT, deviceScaleFactor=1, mobile=False)
        self.call("Page.enable", session=True)

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.to_chrome)
        os.close(self.from_chrome)

    def _message(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_chrome], [], [], left)[0]:
                raise AssertionError("Chromium did not answer")
            chunk = os.read(self.from_chrome, 1 << 20)
            if not chunk:
                raise AssertionError("Chromium ended")
            self.buffer += chunk
        message, _, self.buffer = self.buffer.partition(b"\0")
        return json.loads(message)

    def call(self, method, session=False, timeout=60, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message(timeout)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise AssertionError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def navigate(self, url):
        self.events.clear()
        self.call("Page.navigate", session=True, url=url)
        deadline = time.monotonic() + 60
        while not any(e.get("method") == "Page.loadEventFired" for e in self.events):
            self.events.append(self._message(deadline - time.monotonic()))

    def js(self, expression):
        """The value of `expression` in the page once its document is whole. The board reloads
        itself every 2 s: an evaluation that meets a reload half way, or a document not yet
        parsed, is no answer about the page, so it is asked again of the reloaded one."""
        wrapped = ("(async () => { while (document.readyState !== 'complete' || !document.body"
                   " || !document.scrollingElement) await new Promise(r => setTimeout(r, 10));"
                   f" return eval({json.dumps(expression)}); }})()")
        deadline = time.monotonic() + 30
        while True:
            try:
                answer = self.call("Runtime.evaluate", session=True, expression=wrapped,
                                   returnByValue=True, awaitPromise=True)
                break
            except AssertionError as error:
                reloaded = "context" in str(error) or "navigated" in str(error)
                if not reloaded or time.monotonic() > deadline:
                    raise
        if "exceptionDetails" in answer:
            raise AssertionError(f"{expression}: {answer['exceptionDetails']}")
        return answer["result"].get("value")

    def screenshot(self):
        shot = self.call("Page.captureScreenshot", session=True, format="png")
        return base64.b64decode(shot["data"])


# The page as laid out: every row's box, its cells' boxes, its bar's cells' centres, the font.
LAYOUT = """(() => {
  const box = e => { const r = e.getBoundingClientRect();
                     return {left: r.left, top: r.top, right: r.right, bottom: r.bottom}; };
  return {
    inner: [window.innerWidth, window.innerHeight],
    scrollHeight: document.scrollingElement.scrollHeight,
    rows: [...document.querySelectorAll('tbody tr')].map(tr => ({
      stage: Number(tr.dataset.stage), state: tr.dataset.state, box: box(tr),
      cells: [...tr.querySelectorAll('td')].map(td => ({
        box: box(td), cls: td.className,
        font: parseFloat(getComputedStyle(td).fontSize),
        clipped: td.scrollWidth > td.clientWidth + 1,
        ellipsis: getComputedStyle(td).textOverflow === 'ellipsis'})),
      bar: [...tr.querySelectorAll('.bar i')].map(i => { const b = box(i);
        return [Math.round((b.left + b.right) / 2), Math.round((b.top + b.bottom) / 2)]; })
    }))
  };
})()"""


def pixels(png):
    """The screenshot as rows of RGB bytes, decoded by ImageMagick."""
    raw = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                         capture_output=True, check=True).stdout
    assert len(raw) == WIDTH * HEIGHT * 3, len(raw)
    return lambda x, y: tuple(raw[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3])


def near(colour, expected, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


GREEN, YELLOW, BLACK, RED = (0x33, 0xCC, 0x33), (0xFF, 0xCC, 0x00), (0, 0, 0), (0xCC, 0, 0)


class BoardInChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.chrome = DevTools(Path(cls.temp.name) / "profile")

    @classmethod
    def tearDownClass(cls):
        cls.chrome.close()
        cls.temp.cleanup()

    def board(self, runs, lost=()):
        """A folder of `runs` runs with the board running on it; the page's file URL."""
        root = Path(tempfile.mkdtemp(dir=self.temp.name))
        make_folder(root, runs, lost)
        return self.board_on(root)

    def board_on(self, root, *options):
        """The board running on `root` with `options`; the page's file URL once it is there."""
        board = subprocess.Popen([PROGRAM, "--live", "--no-open", *options, str(root)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (board.kill(), board.wait()))
        page = root / "board.html"
        deadline = time.monotonic() + 30
        while not page.exists():
            self.assertLess(time.monotonic(), deadline, "no page")
            time.sleep(0.1)
        return page.as_uri()

    def test_thirty_runs_fit_the_screen(self):
        self.chrome.navigate(self.board(30, lost={5}))
        layout = self.chrome.js(LAYOUT)
        self.assertEqual(layout["inner"], [WIDTH, HEIGHT])
        rows = layout["rows"]
        self.assertEqual(len(rows), 30)
        self.assertLessEqual(layout["scrollHeight"], HEIGHT, "nothing to scroll")
        previous_bottom = 0
        for n, row in enumerate(rows):
            box = row["box"]
            self.assertGreaterEqual(box["top"], previous_bottom - 0.5, f"row {n} over row {n - 1}")
            self.assertLessEqual(box["bottom"], HEIGHT, f"row {n} below the screen")
            previous_bottom = box["bottom"]
            last_right = box["left"]
            for cell in row["cells"]:
                c = cell["box"]
                self.assertGreaterEqual(c["left"], last_right - 0.5, f"row {n}: cells overlap")
                self.assertGreaterEqual(c["top"], box["top"] - 0.5)
                self.assertLessEqual(c["bottom"], box["bottom"] + 0.5)
                last_right = c["right"]
                # Readable from the back of a classroom, and never cut without its «…».
                self.assertGreaterEqual(cell["font"], 24, f"row {n}: {cell['cls']}")
                self.assertTrue(not cell["clipped"] or cell["ellipsis"], f"row {n}: {cell['cls']}")
            self.assertLessEqual(last_right, WIDTH)

        png = self.chrome.screenshot()
        if SCREENSHOT:
            Path(SCREENSHOT).write_bytes(png)
        at = pixels(png)
        for n, row in enumerate(rows):
            colours = [at(x, y) for x, y in row["bar"]]
            self.assertEqual(len(colours), 20)
            stage = row["stage"]
            for cell, colour in enumerate(colours, start=1):
                expected = GREEN if cell < stage else YELLOW if cell == stage else BLACK
                self.assertTrue(near(colour, expected),
                                f"row {n} (stage {stage}), bar cell {cell}: {colour}")
            state = row["cells"][-1]["box"]
            ground = at(int(state["right"]) - 3, int((state["top"] + state["bottom"]) / 2))
            self.assertTrue(near(ground, RED if row["state"] == "lost" else BLACK),
                            f"row {n} ({row['state']}): {ground}")
        self.assertEqual(sum(r["state"] == "lost" for r in rows), 1)

    def test_the_clock_ticks(self):
        self.chrome.navigate(self.board(30))
        read = "[...document.querySelectorAll('td[data-clock]')].map(td => td.textContent)"
        seconds = lambda t: int(t[0:2]) * 3600 + int(t[3:5]) * 60 + int(t[6:8])
        before = time.monotonic()
        first = self.chrome.js(read)
        self.assertEqual(len(first), 10)
        time.sleep(2.2)
        second = self.chrome.js(read)
        # At least the 2 seconds slept; at most what passed from the first look to the second
        # (more on a loaded machine), and a second for where in its second each look fell.
        most = int(time.monotonic() - before) + 1
        self.assertEqual(len(second), 10)
        for a, b in zip(first, second):
            self.assertTrue(2 <= seconds(b) - seconds(a) <= most, (a, b, most))

    def test_rows_in_play_read_in_their_order(self):
        # Four runs on stage 7, ranked by the recorded time of their stage 6; their clocks run
        # in another order. Two share a place and read the same.
        root = Path(tempfile.mkdtemp(dir=self.temp.name))
        for n, (recorded, clock) in enumerate([("00:30:00", "00:31:00"), ("00:20:00", "00:40:00"),
                                               ("00:25:00", "00:26:00"), ("00:20:00", "00:22:00")]):
            (root / f".erudion-PC{n}-{n:016x}.run").write_text(
                journal(f"Команда {n}", "8", "27", 7, recorded, clock), "utf-8")
        self.chrome.navigate(self.board_on(root))
        read = """[...document.querySelectorAll('tbody tr')].map(tr => [
          tr.querySelector('td.place').textContent, tr.querySelector('td.time').textContent,
          tr.querySelector('td.clock').textContent.slice(0, 5)])"""
        rows = self.chrome.js(read)
        self.assertEqual([r[:2] for r in rows], [["1", "00:20:00"], ["1", "00:20:00"],
                                                 ["3", "00:25:00"], ["4", "00:30:00"]])
        # The clocks apart, ticking on from where their journals left them.
        self.assertEqual(sorted(r[2] for r in rows[:2]), ["00:22", "00:40"])
        self.assertEqual([r[2] for r in rows[2:]], ["00:26", "00:31"])
        headings = self.chrome.js("[...document.querySelectorAll('th')].map(th => th.textContent)")
        self.assertEqual(headings[5:7], ["Время этапа", "Часы"])

    def press(self, key):
        code, number = {" ": ("Space", 32), "ArrowRight": ("ArrowRight", 39)}[key]
        for kind in ("keyDown", "keyUp"):
            self.chrome.call("Input.dispatchKeyEvent", session=True, type=kind, key=key, code=code,
                             windowsVirtualKeyCode=number, nativeVirtualKeyCode=number,
                             **({"text": key} if kind == "keyDown" and key == " " else {}))

    def test_frozen_for_the_awards_then_revealed(self):
        root = Path(tempfile.mkdtemp(dir=self.temp.name))
        def lines(*text):
            (root / "res_27.txt").write_bytes("".join(l + "\r\n" for l in text).encode("cp1251"))
        def run(name, n, stage, recorded, clock):
            (root / f".erudion-PC{n}-{n:016x}.run").write_text(
                journal(name, "8", "27", stage, recorded, clock), "utf-8")
        lines("Финиш  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
              "Досрочно  8  27  Этап №6  Время:00:30:00   досрочно")
        run("Игра А", 1, 5, "00:10:00", "00:12:00")
        run("Игра Б", 2, 8, "00:20:00", "00:21:00")
        # The freeze time of this very minute: passed when the board starts, so it is frozen
        # from its first page on, as it stood then.
        at = time.strftime("%H:%M")
        page = root / "board.html"
        url = self.board_on(root, "--freeze", at)
        frozen = ["Финиш", "Игра Б", "Досрочно", "Игра А"]
        rows = lambda: read_page(page)["rows"]
        deadline = time.monotonic() + 30
        while [r["cells"][1] for r in rows()] != frozen:
            self.assertLess(time.monotonic(), deadline, rows())
            time.sleep(0.1)
        self.assertEqual([r["frozen"] for r in rows()], ["1"] * 4)
        self.assertIn(f"Табло заморожено в {at}", read_page(page)["header"].text())
        # A run passes stages after the freeze: the board goes on reading it, two pages more,
        # and still shows it as it stood.
        run("Игра А", 1, 9, "00:25:00", "00:25:00")
        for _ in range(2):
            written = page.stat().st_mtime_ns
            deadline = time.monotonic() + 30
            while page.stat().st_mtime_ns == written:
                self.assertLess(time.monotonic(), deadline, "no new page")
                time.sleep(0.1)
        row = {r["cells"][1]: r for r in rows()}["Игра А"]
        self.assertEqual((row["cells"][5], row["frozen"], row["time"]), ("5", "1", "00:10:00"))
        self.assertEqual(row["clock"], None, "a frozen clock stands")

        # The awards' page waits for the end of every run.
        refused = subprocess.run([PROGRAM, "--reveal", "--no-open", str(root)],
                                 capture_output=True, text=True)
        self.assertEqual((refused.returncode, refused.stderr),
                         (2, "erudion-standings: --reveal: ещё идут забеги: 2; итоги "
                             "открываются, когда закончатся все\n"))
        # Every run ends; the board is stopped, and the awards' page made.
        for journal_file in root.glob(".erudion-*.run"):
            journal_file.unlink()
        lines("Финиш  8  27  Этап №Эрудион завершен  Время:00:40:00   досрочно",
              "Досрочно  8  27  Этап №6  Время:00:30:00   досрочно",
              "Игра А  8  27  Этап №Эрудион завершен  Время:00:38:00   досрочно",
              "Игра Б  8  27  Этап №12  Время:00:50:00   Время истекло!")
        self.doCleanups()
        reveal = subprocess.run([PROGRAM, "--reveal", "--no-open", str(root)],
                                capture_output=True, text=True)
        self.assertEqual(reveal.returncode, 0, reveal.stderr)
        self.assertEqual(reveal.stdout.splitlines()[0], f"Итоги: {page}")

        self.chrome.navigate(url)
        read = """[...document.querySelectorAll('tbody tr')].map(tr => [
          tr.querySelector('td.place').textContent, tr.querySelector('td.names').textContent,
          tr.querySelector('.n').textContent, tr.hasAttribute('data-frozen')])"""
        banner = "document.querySelector('header .frozen')?.textContent ?? null"
        self.assertEqual(self.chrome.js(read), [["1", "Финиш", "✓", True], ["2", "Игра Б", "8", True],
                                                ["3", "Досрочно", "6", True], ["4", "Игра А", "5", True]])
        self.assertEqual(self.chrome.js(banner), f"Табло заморожено в {at}")
        # From the last place up, each press lands one team at its real place.
        steps = [(" ", [["1", "Игра А", "✓", False], ["2", "Финиш", "✓", True],
                        ["3", "Игра Б", "8", True], ["4", "Досрочно", "6", True]]),
                 ("ArrowRight", [["1", "Игра А", "✓", False], ["2", "Финиш", "✓", True],
                                 ["3", "Игра Б", "8", True], ["4", "Досрочно", "6", False]]),
                 (" ", [["1", "Игра А", "✓", False], ["2", "Финиш", "✓", True],
                        ["3", "Игра Б", "12", False], ["4", "Досрочно", "6", False]]),
                 (" ", [["1", "Игра А", "✓", False], ["2", "Финиш", "✓", False],
                        ["3", "Игра Б", "12", False], ["4", "Досрочно", "6", False]])]
        for n, (key, expected) in enumerate(steps):
            self.press(key)
            # The key is handled by the page in its own time.
            deadline = time.monotonic() + 10
            while (rows := self.chrome.js(read)) != expected and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(rows, expected, f"press {n + 1}")
        self.assertEqual(self.chrome.js(banner), None, "all revealed: no longer frozen")
        self.assertEqual(self.chrome.js("document.body.dataset.revealed"), "1")
        # Nothing more to reveal.
        self.press(" ")
        self.assertEqual(self.chrome.js(read), steps[-1][1])

    def test_reload_keeps_the_scroll_position(self):
        self.chrome.navigate(self.board(60))
        # More than fit: the page scrolls down by itself.
        y0 = self.chrome.js("window.scrollY")
        time.sleep(3)
        self.assertGreater(self.chrome.js("window.scrollY"), y0)
        # Scrolled by hand, then reloaded: the same place, however many reloads.
        self.chrome.js("window.scrollTo(0, 333); window.notReloaded = true; 0")
        for _ in range(2):
            deadline = time.monotonic() + 10
            while self.chrome.js("window.notReloaded === true || "
                                 "document.readyState !== 'complete'"):
                self.assertLess(time.monotonic(), deadline, "no reload")
                time.sleep(0.1)
            self.assertEqual(self.chrome.js("document.querySelectorAll('tbody tr').length"), 60)
            self.assertEqual(self.chrome.js("window.scrollY"), 333)
            self.chrome.js("window.notReloaded = true; 0")


if __name__ == "__main__":
    PROGRAM, CHROMIUM = sys.argv.pop(1), sys.argv.pop(1)
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SCREENSHOT = sys.argv.pop(1)
    if not shutil.which("convert"):
        sys.exit("ImageMagick's convert is needed")
    unittest.main()
