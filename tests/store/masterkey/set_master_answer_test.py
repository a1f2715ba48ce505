#!/usr/bin/env python3
"""`erudion --set-master-answer` as an organiser runs it, and the quiz's start with the file it
writes. The key file is checked against PBKDF2 computed here (Python's hashlib), not by the
program's own code.

Usage: set_master_answer_test.py [--pipe-only] PROGRAM [RUNNER...]
  PROGRAM is erudion (or erudion.exe); RUNNER, when given, is the command that runs it (for
  erudion.exe: tests/packaging/windows/wine-run.sh --stdin PREFIX). --pipe-only leaves out what needs a
  terminal (Wine gives a windowed program no console of a pseudo-terminal).
"""
import fcntl
import hashlib
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest
from pathlib import Path

args = sys.argv[1:]
PIPE_ONLY = args[:1] == ["--pipe-only"]
if PIPE_ONLY:
    args = args[1:]
PROGRAM = str(Path(args[0]).resolve())
RUNNER = args[1:]
del sys.argv[1:]

KEY_FILE = "erudion-master.key"
ASK = "Новый ответ мастера:".encode()
AGAIN = "Ещё раз:".encode()
WAIT = 120  # seconds; the machine may be busy


def command(*options):
    return RUNNER + [PROGRAM, *options]


def key_matches(folder, answer):
    """Whether the key file in `folder` is one line of PBKDF2-HMAC-SHA256 of `answer`."""
    text = (Path(folder) / KEY_FILE).read_bytes()
    assert text.endswith(b"\n") and text.count(b"\n") == 1, text
    scheme, iterations, salt, digest = text[:-1].decode("ascii").split(":")
    assert scheme == "pbkdf2-sha256" and int(iterations) >= 200000, text
    assert len(salt) >= 16, text
    derived = hashlib.pbkdf2_hmac("sha256", answer.encode(), bytes.fromhex(salt), int(iterations))
    return derived.hex() == digest


class Piped(unittest.TestCase):
    """Standard input a pipe: one line, no prompts."""

    def run_piped(self, folder, data, *options, env=None):
        return subprocess.run(command("--set-master-answer", *options), input=data, cwd=folder,
                              capture_output=True, timeout=WAIT * 2, env=env)

    def test_writes_the_digest_of_the_line(self):
        with tempfile.TemporaryDirectory() as folder:
            done = self.run_piped(folder, "ночная сова\n".encode())
            self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
            self.assertTrue(key_matches(folder, "ночная сова"))
            self.assertNotIn("сова".encode(), (Path(folder) / KEY_FILE).read_bytes())
            self.assertIn(KEY_FILE.encode(), done.stdout)
            self.assertEqual(sorted(os.listdir(folder)), [KEY_FILE])

    def test_crlf_line_end_is_not_part_of_the_answer(self):
        with tempfile.TemporaryDirectory() as folder:
            done = self.run_piped(folder, "сова\r\n".encode())
            self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
            self.assertTrue(key_matches(folder, "сова"))

    def test_refused_inputs_write_nothing(self):
        for name, data in [("empty line", b"\n"), ("no input", b""),
                           ("not UTF-8", "сова\n".encode("cp1251"))]:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                done = self.run_piped(folder, data)
                self.assertEqual(done.returncode, 1, name)
                self.assertNotEqual(done.stderr, b"", name)
                self.assertEqual(os.listdir(folder), [], name)

    def test_other_arguments_are_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            done = self.run_piped(folder, "сова\n".encode(), "extra")
            self.assertEqual(done.returncode, 2)
            self.assertEqual(os.listdir(folder), [])


class StartWithDamagedKeyFile(unittest.TestCase):
    """A damaged key file: said on standard error, and the quiz does not start (Linux without a
    display: before the display is even looked for)."""

    @unittest.skipIf(RUNNER, "erudion.exe shows it in a message box (tests/ui/win32)")
    def test_damaged_file_is_reported_and_nothing_starts(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / KEY_FILE).write_bytes("сова\n".encode())
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                "ERUDION_MASTER_ANSWER")}
            done = subprocess.run(command(), cwd=folder, capture_output=True, timeout=WAIT,
                                  env=env)
            self.assertEqual(done.returncode, 1)
            err = done.stderr.decode()
            self.assertIn(KEY_FILE, err)
            self.assertIn("повреждён", err)
            self.assertEqual(sorted(os.listdir(folder)), [KEY_FILE])


@unittest.skipIf(PIPE_ONLY, "no terminal for this program")
class AtATerminal(unittest.TestCase):
    """At a terminal: asked twice, nothing typed is shown, the terminal's echo comes back."""

    def start(self, folder):
        master, slave = pty.openpty()

        def own_terminal():  # the pseudo-terminal is the program's, so Ctrl+C reaches it
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen(command("--set-master-answer"), cwd=folder, stdin=slave,
                                   stdout=slave, stderr=slave, preexec_fn=own_terminal)
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        return process, master, slave

    def read_until(self, master, wanted, seen):
        end = time.monotonic() + WAIT
        while wanted not in seen:
            self.assertLess(time.monotonic(), end, f"never saw {wanted!r} in {seen!r}")
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                seen += os.read(master, 4096)
        return seen

    def finish(self, process, master, seen):
        code = process.wait(timeout=WAIT * 2)
        while select.select([master], [], [], 0.2)[0]:
            seen += os.read(master, 4096)
        return code, seen

    def type_lines(self, lines):
        with tempfile.TemporaryDirectory() as folder:
            process, master, slave = self.start(folder)
            seen = b""
            for prompt, line in zip([ASK, AGAIN], lines):
                seen = self.read_until(master, prompt, seen)
                os.write(master, line)
            code, seen = self.finish(process, master, seen)
            echo = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
            return code, seen, sorted(os.listdir(folder)), echo, \
                key_matches(folder, "сова") if KEY_FILE in os.listdir(folder) else None

    def test_same_answer_twice_is_written_unseen(self):
        code, seen, files, echo, matches = self.type_lines(
            ["сова\r".encode(), "сова\r".encode()])
        self.assertEqual(code, 0, seen.decode(errors="replace"))
        self.assertEqual(files, [KEY_FILE])
        self.assertTrue(matches)
        self.assertNotIn("сова".encode(), seen)
        self.assertTrue(echo)

    def test_mismatch_writes_nothing(self):
        code, seen, files, echo, _ = self.type_lines(["сова\r".encode(), "сава\r".encode()])
        self.assertEqual(code, 1)
        self.assertIn("не совпали".encode(), seen)
        self.assertEqual(files, [])
        self.assertTrue(echo)

    def test_ctrl_c_at_the_prompt_gives_the_echo_back(self):
        code, seen, files, echo, _ = self.type_lines(["сова\r".encode(), b"\x03"])
        self.assertEqual(code, -signal.SIGINT, seen.decode(errors="replace"))
        self.assertEqual(files, [])
        self.assertTrue(echo)


if __name__ == "__main__":
    unittest.main(verbosity=2)
