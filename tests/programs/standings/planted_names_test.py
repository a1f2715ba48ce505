#!/usr/bin/env python3
"""Names a pupil's account may plant in the results folder where erudion-standings writes: a
symlink or a hard link to the results file, or a FIFO, at the page or table itself and at the
temporary name beside it that a writer might use. Whatever was planted, the results file keeps
every byte, the output is written in its place, and the program is never stopped inside open():
the board still ends on SIGTERM.

Usage: planted_names_test.py PATH_TO_ERUDION_STANDINGS
"""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

PROGRAM = str(Path(sys.argv.pop(1)).resolve())
LINE = "Петров Илья  8  27  Этап №12  Время:00:41:07   досрочно\r\n".encode("cp1251")
WAIT = 60  # seconds; the machine may be busy

# How each kind of planted name is made, pointing at the results file.
PLANTS = {
    "symlink": lambda name, results: os.symlink(results, name),
    "hard_link": lambda name, results: os.link(results, name),
    "fifo": lambda name, results: os.mkfifo(name),
}


class Planted(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = Path(self.temp.name)
        self.results = self.root / "res_27.txt"
        self.results.write_bytes(LINE * 3)

    def tearDown(self):
        self.temp.cleanup()

    def check_results_kept(self):
        self.assertEqual(self.results.read_bytes(), LINE * 3)

    def check_written(self, path, marker):
        self.assertFalse(path.is_symlink(), path)
        self.assertEqual(path.stat().st_nlink, 1, path)
        self.assertIn(marker, path.read_bytes())

    def test_standings_csv_and_html(self):
        for target in ("standings.csv", "standings.html"):
            for temp in ("", ".tmp"):
                for kind, plant in PLANTS.items():
                    with self.subTest(name=target + temp, kind=kind):
                        out = self.root / target
                        for name in (out, self.root / (target + ".tmp")):
                            if name.exists() or name.is_symlink():
                                name.unlink()
                        plant(str(out) + temp, str(self.results))
                        option = "--csv" if target.endswith(".csv") else "--html"
                        run = subprocess.run([PROGRAM, str(self.results), option, str(out)],
                                             capture_output=True, timeout=WAIT)
                        self.assertEqual(run.returncode, 0, run.stderr.decode())
                        self.check_results_kept()
                        self.check_written(out, "Петров".encode("cp1251" if option == "--csv"
                                                                 else "utf-8"))

    def test_board_page(self):
        for temp in ("", ".tmp"):
            for kind, plant in PLANTS.items():
                with self.subTest(name="board.html" + temp, kind=kind):
                    page = self.root / "board.html"
                    for name in (page, self.root / "board.html.tmp"):
                        if name.exists() or name.is_symlink():
                            name.unlink()
                    plant(str(page) + temp, str(self.results))
                    board = subprocess.Popen([PROGRAM, "--live", "--no-open", str(self.root)],
                                             stdout=subprocess.DEVNULL,
                                             stderr=subprocess.PIPE)
                    try:
                        deadline = time.monotonic() + WAIT
                        while time.monotonic() < deadline:
                            if (not page.is_symlink() and page.is_file()
                                    and page.stat().st_nlink == 1
                                    and "Петров".encode() in page.read_bytes()):
                                break
                            time.sleep(0.1)
                        board.send_signal(signal.SIGTERM)
                        _, err = board.communicate(timeout=WAIT)
                    finally:
                        if board.poll() is None:
                            board.kill()
                            board.wait()
                    self.assertEqual(board.returncode, 0, err.decode())
                    self.check_results_kept()
                    self.check_written(page, "Петров".encode())


if __name__ == "__main__":
    unittest.main()
