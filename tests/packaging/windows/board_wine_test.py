#!/usr/bin/env python3
"""The live board under Wine beside quizzes that rewrite their journals: erudion-standings.exe
--live reads the folder every 2 seconds while 20 runs' journals are rewritten every second for
a minute (erudion-test-rewrite-journals, the quiz's own RunJournal). The quiz's replaces never
fail; the board's page, read as often as it changes, never says it could not read a journal,
and at the end shows every run at its last stage. Wine keeps Windows' share modes: a board that
opened a journal's temporary file, or a journal without letting it be replaced, would be in the
quiz's way here.

Usage: board_wine_test.py WINE_RUN PREFIX BOARD.exe REWRITER.exe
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

WINE_RUN = PREFIX = BOARD = REWRITER = None
RUNS, SECONDS = 20, 60


class BoardBesideQuizzes(unittest.TestCase):
    def test_the_quiz_replaces_never_fail(self):
        with tempfile.TemporaryDirectory() as temp:
            folder = Path(temp) / "results"
            folder.mkdir()
            page = folder / "board.html"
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


if __name__ == "__main__":
    WINE_RUN, PREFIX, BOARD, REWRITER = (str(Path(a).resolve()) for a in sys.argv[1:5])
    del sys.argv[1:5]
    unittest.main()
