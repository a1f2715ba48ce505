#!/usr/bin/env python3
"""Memory and time of erudion-standings on big and hostile inputs: a million real lines (in a
hundred files and in one), and files built to hurt a reader (130 MB of empty lines, one line of
130 MB, lines of 70 KB, a million lines of junk). Prints wall time, peak resident memory and
the exit status of each; every input must end with status 0 or 1, never a crash.

Usage: bench/standings/memory.py [PATH_TO_ERUDION_STANDINGS]
"""
import os
import random
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import make_results  # noqa: E402

MB = 1 << 20


def real_lines(folder, schools, lines):
    rng = random.Random(2012)
    for n in range(1, schools + 1):
        text = "".join(make_results.line(rng, n) + "\r\n" for _ in range(lines))
        (folder / f"res_{n}.txt").write_bytes(text.encode("cp1251"))


def hostile(folder, content):
    (folder / "res_27.txt").write_bytes(content)


CASES = [
    ("10^6 real lines, 100 schools", lambda d: real_lines(d, 100, 10_000)),
    ("10^6 real lines, one school", lambda d: real_lines(d, 1, 1_000_000)),
    ("130 MB of empty lines (CR LF)", lambda d: hostile(d, b"\r\n" * (65 * MB))),
    ("one line of 130 MB, no line end", lambda d: hostile(d, b"z" * (130 * MB))),
    ("130 MB of 70 KB lines", lambda d: hostile(d, (b"y" * (70 * 1024) + b"\r\n") * 1900)),
    ("10^6 lines of junk", lambda d: hostile(d, b"Hello, world  8  27  x\r\n" * 1_000_000)),
]


def run(program, folder):
    start = time.monotonic()
    with open(os.devnull, "wb") as null, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([program, str(folder)], stdout=null, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        wall = time.monotonic() - start
        err.seek(0)
        last = err.read().decode(errors="replace").strip().splitlines()[-1:] or [""]
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, process.returncode, last[0]


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--make":
        CASES[int(sys.argv[2])][1](Path(sys.argv[3]))
        return
    program = sys.argv[1] if len(sys.argv) > 1 else str(
        HERE / "../../build/programs/standings/erudion-standings")
    print(f"{'input':34} {'size':>7} {'wall':>7} {'CPU':>7} {'peak RSS':>9}  status")
    for index, (name, _) in enumerate(CASES):
        with tempfile.TemporaryDirectory() as temp:
            folder = Path(temp)
            # Made by a process of its own: a child's peak memory counts from its parent's size.
            subprocess.run([sys.executable, __file__, "--make", str(index), temp], check=True)
            size = sum(f.stat().st_size for f in folder.iterdir()) / MB
            wall, cpu, peak, status, last = run(program, folder)
            print(f"{name:34} {size:5.0f}MB {wall:6.2f}s {cpu:6.2f}s {peak:7.0f}MB  {status}  "
                  f"{last[:60]}")
            if status not in (0, 1):
                sys.exit(f"{name}: exit status {status}")


if __name__ == "__main__":
    main()
