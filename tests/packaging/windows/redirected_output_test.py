#!/usr/bin/env python3
"""The three Windows programs' standard output and error redirected to a file and to a pipe,
under Wine as a Russian Windows: the bytes are those `type`, `more` and Notepad read, the
console's OEM code page (866) with CR LF, or UTF-8 with a byte-order mark (and CR LF) where a
character is not in that page.

    redirected_output_test.py WINE_RUN PREFIX erudion.exe erudion-standings.exe erudion-riddles.exe
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from console_text import BOM, OEM  # noqa: E402

WINE_RUN = PREFIX = QUIZ = STANDINGS = RIDDLES = None
WAIT = 300


def oem(text):
    """The bytes of a text in the OEM code page with CR LF."""
    return text.replace("\n", "\r\n").encode(OEM)


def utf8(text):
    """The bytes of a text as UTF-8 with a byte-order mark and CR LF."""
    return BOM + text.replace("\n", "\r\n").encode("utf-8")


def wine_env():
    return dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all", LC_ALL="ru_RU.UTF-8",
                WINEDLLOVERRIDES="mscoree,mshtml=;winebrowser.exe=d")


def run_to_files(folder, command, given):
    """Runs a program with its standard output and error redirected to files."""
    out_path, err_path = Path(folder) / "out.txt", Path(folder) / "err.txt"
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        done = subprocess.run(["wine", *command], cwd=folder, input=given, stdout=out,
                              stderr=err, env=wine_env(), timeout=WAIT)
    return done.returncode, out_path.read_bytes(), err_path.read_bytes()


def run_to_pipes(folder, command, given):
    """Runs a program with its standard output and error redirected to pipes."""
    done = subprocess.run(["wine", *command], cwd=folder, input=given, capture_output=True,
                          env=wine_env(), timeout=WAIT)
    return done.returncode, done.stdout, done.stderr


class RedirectedOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The prefix made and its background programs started through files (wine-run.sh):
        # started by a program of ours, they would hold its pipes open.
        subprocess.run([WINE_RUN, PREFIX, "cmd", "/c", "exit 0"], check=True,
                       stdout=subprocess.DEVNULL, timeout=WAIT)

    def check(self, name, command, status, out, err, given=b"", folder=None):
        for way, run in (("file", run_to_files), ("pipe", run_to_pipes)):
            with self.subTest(name, to=way), tempfile.TemporaryDirectory() as temp:
                where = Path(temp) / folder if folder else Path(temp)
                where.mkdir(parents=True, exist_ok=True)
                if callable(out) or callable(err):
                    expected_out, expected_err = (e(where) if callable(e) else e
                                                  for e in (out, err))
                else:
                    expected_out, expected_err = out, err
                code, seen_out, seen_err = run(where, command(where), given)
                self.assertEqual(seen_err, expected_err, seen_err.decode(errors="replace"))
                self.assertEqual(seen_out, expected_out, seen_out.decode(errors="replace"))
                self.assertEqual(code, status)

    def test_riddle_tool(self):
        self.check("a missing folder: Russian text",
                   lambda _: [RIDDLES, "check", "C:\\нет"], 1, b"",
                   oem("C:\\нет: нет такой папки\n"
                       "Набор C:\\нет неполон или повреждён: Эрудион его не примет.\n"))
        self.check("a missing folder named with €",
                   lambda _: [RIDDLES, "check", "C:\\€"], 1, b"",
                   utf8("C:\\€: нет такой папки\n"
                        "Набор C:\\€ неполон или повреждён: Эрудион его не примет.\n"))

    def test_standings(self):
        self.check("a missing folder: Russian text",
                   lambda _: [STANDINGS, "C:\\нет"], 2, b"",
                   oem("erudion-standings: C:\\нет: нет такого файла или папки\n"))

        def results(folder):
            (folder / "res").mkdir()
            (folder / "res" / "res_27.txt").write_bytes(
                "Петров Илья  8  27  Этап №12  Время:00:41:07   досрочно\r\n".encode("cp1251"))
            return [STANDINGS, "res"]
        # The totals line quotes the endings in «», which 866 lacks.
        self.check("the table", results, 0, utf8(
            "Место  Участники    Класс  Школа  Этап  Время     Итог\n"
            "─────  ───────────  ─────  ─────  ────  ────────  ────────\n"
            "    1  Петров Илья  8      27     12    00:41:07  досрочно\n"
            "\n"
            "Итого 1: «досрочно» 1, «Время истекло!» 0, «прервано» 0, «не начат» 0;\n"
            "«Эрудион завершен» 0\n"), b"")

    def test_quiz(self):
        self.check("no answer given: Russian text",
                   lambda _: [QUIZ, "--set-master-answer"], 1, b"",
                   oem("Ответ не введён; файл ключа не записан.\n"))
        self.check("a start-up error line",
                   lambda _: [QUIZ, "--set-master-answer", "лишнее"], 2, b"",
                   oem("erudion: --set-master-answer задаётся без других параметров\n"
                       "Использование: erudion [--riddles ПАПКА] [--results-folder ПАПКА] [--exam]\n"
                       "               erudion --set-master-answer\n"
                       "               erudion --help | --version\n"
                       "Справка: erudion --help\n"))

        def written(folder):
            # The folder as Windows names it, and the file's name after a slash.
            path = "Z:" + str(folder).replace("/", "\\") + "/erudion-master.key"
            return utf8(f"Ответ мастера записан: {path} (в файле только его свёртка).\n")
        self.check("the key file written in a folder named with €",
                   lambda _: [QUIZ, "--set-master-answer"], 0, written, b"",
                   given="сова\n".encode(), folder="цена €")


if __name__ == "__main__":
    WINE_RUN, PREFIX, QUIZ, STANDINGS, RIDDLES = (str(Path(a).resolve()) for a in sys.argv[1:6])
    del sys.argv[1:6]
    unittest.main()
