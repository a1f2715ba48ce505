#!/usr/bin/env python3
"""The live board under Wine.

BoardBesideQuizzes: erudion-standings.exe --live reads the folder every 2 seconds while 20 runs'
journals are rewritten every second for a minute (erudion-test-rewrite-journals, the quiz's own
RunJournal). The quiz's replaces never fail; the board's page, read as often as it changes,
never says it could not read a journal, and at the end shows every run at its last stage. Wine
keeps Windows' share modes: a board that opened a journal's temporary file, or a journal without
letting it be replaced, would be in the quiz's way here.

BoardConsole: the board in a console window of its own (on a display: WITH_DISPLAY), into which
erudion-test-console-keys types keys a passer-by might press, then Ctrl+C. The keys do not stop
the board, which goes on writing its page; Ctrl+C does, and its last page says so. The line
that says how to stop it fits the console window.

Usage: board_wine_test.py WINE_RUN PREFIX BOARD.exe REWRITER.exe WITH_DISPLAY DISPLAY_PREFIX
                          KEYS.exe [TEST...]
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent.parent.parent / "programs" / "standings"))
from board_page import read_page  # noqa: E402

WINE_RUN = PREFIX = BOARD = REWRITER = WITH_DISPLAY = DISPLAY_PREFIX = KEYS = None
RUNS, SECONDS = 20, 60
# How long the board is watched after the keys: three updates at the least.
AFTER_KEYS = 8
# The widest line a console window shows without starting another (TerminalTable.h).
CONSOLE_WIDTH = 79


def results_folder(temp):
    """A results folder in `temp`, and the board's page in it."""
    folder = Path(temp) / "results"
    folder.mkdir()
    return folder, folder / "board.html"


class BoardBesideQuizzes(unittest.TestCase):
    def test_the_quiz_replaces_never_fail(self):
        with tempfile.TemporaryDirectory() as temp:
            folder, page = results_folder(temp)
            board = subprocess.Popen([WINE_RUN, PREFIX, BOARD, "--live", "--no-open"],
                                     cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                deadline = time.monotonic() + 120
                while not page.exists():
                    self.assertLess(time.monotonic(), deadline, "the board wrote no page")
                    self.assertIsNone(board.poll(), "the board ended")
                    time.sleep(0.2)
                rewriter = subprocess.Popen([WINE_RUN, PREFIX, REWRITER, str(RUNS), str(SECONDS)],
                                            cwd=folder, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE)
                pages, most = 0, 0
                last_seen = None
                while rewriter.poll() is None:
                    stamp = page.stat().st_mtime_ns
                    if stamp != last_seen:
                        last_seen = stamp
                        seen = read_page(page)
                        pages += 1
                        self.assertEqual(seen["problems"], [], "the board could not read")
                        most = max(most, len(seen["rows"]))
                    time.sleep(0.1)
                out, err = rewriter.communicate()
                print(out.decode(), err.decode(), f"{pages} pages read", file=sys.stderr)
                self.assertEqual(rewriter.returncode, 0, out.decode())
                self.assertIn(f"{RUNS * (SECONDS + 1)} writes, 0 failed", out.decode())
                self.assertEqual(most, RUNS)
                self.assertGreater(pages, SECONDS // 4, "the board did not go on reading")
                # The last state of every run, once the board has read it.
                last = str(1 + SECONDS % 20)
                deadline = time.monotonic() + 60
                while True:
                    rows = read_page(page)["rows"]
                    if len(rows) == RUNS and all(r["cells"][5] == last for r in rows):
                        break
                    self.assertLess(time.monotonic(), deadline, [r["cells"] for r in rows])
                    time.sleep(0.2)
                self.assertIsNone(board.poll(), "the board ended")
            finally:
                # The prefix is this test's own: ending its programs ends the board alone.
                subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=PREFIX))
                _, board_err = board.communicate(timeout=60)
            self.assertNotIn("erudion-standings:", board_err.decode(errors="replace"))


def console_line(raw):
    """A line the board (redirected: the console's OEM code page, or UTF-8 after a byte-order
    mark) or the key typer (ASCII) wrote, as text."""
    raw = raw.rstrip(b"\r\n")
    if raw.startswith(b"\xef\xbb\xbf"):
        return raw[3:].decode("utf-8")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp866")


class BoardConsole(unittest.TestCase):
    def test_a_key_does_not_stop_the_board_and_ctrl_c_does(self):
        with tempfile.TemporaryDirectory() as temp:
            folder, page = results_folder(temp)
            keys = subprocess.Popen([WITH_DISPLAY, DISPLAY_PREFIX, KEYS, str(AFTER_KEYS), page.name,
                                     BOARD, "--live", "--no-open"],
                                    cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            lines = []
            stamps = {}
            try:
                for raw in keys.stdout:
                    line = console_line(raw)
                    lines.append(line)
                    if line.startswith("keys typed:") or line.startswith("running after"):
                        stamps[line.split(":")[0]] = page.stat().st_mtime_ns \
                            if page.exists() else None
                keys.wait(timeout=300)
            finally:
                if keys.poll() is None:
                    keys.kill()
                    keys.wait()
            err = console_line(keys.stderr.read())
            self.assertEqual(keys.returncode, 0, (lines, err))
            self.assertIn("keys typed: 8", lines)
            self.assertIn("running after the keys: yes", lines)
            self.assertIn("ended after Ctrl+C: yes (exit code 0)", lines)
            # The board went on writing its page after the keys.
            self.assertIsNotNone(stamps.get("keys typed"), lines)
            self.assertGreater(stamps["running after the keys"], stamps["keys typed"])
            self.assertEqual(read_page(page)["stopped"], "1")
            stop = [line for line in lines if "Ctrl+C" in line and line.startswith("Обновляется")]
            self.assertEqual(stop, ["Обновляется каждые 2 с; остановить: Ctrl+C или закройте окно."],
                             lines)
            self.assertLessEqual(len(stop[0]), CONSOLE_WIDTH)
            self.assertIn("Табло остановлено.", lines)
            self.assertNotIn("erudion-standings:", err)


if __name__ == "__main__":
    (WINE_RUN, PREFIX, BOARD, REWRITER, WITH_DISPLAY, DISPLAY_PREFIX,
     KEYS) = (str(Path(a).resolve()) for a in sys.argv[1:8])
    del sys.argv[1:8]
    unittest.main()
