#!/usr/bin/env python3
"""Writes a folder for the jury's report benchmark: SCHOOLS results files res_<n>.txt of RUNS
lines each and beside each its protocol_<n>.csv of RUNS records (one per line, as the quiz saves
them), in Windows-1251 with CR LF, spread over a few PC folders.

Usage: make_protocols.py OUT_DIR [SCHOOLS [RUNS]]
"""
import random
import sys
from pathlib import Path

from make_results import FIRST, LAST, clock

HEADING = ("run;pc;names;class;school;set;started;ended;stage;time;note;"
           + ";".join(f"t{k:02d}" for k in range(1, 21))
           + ";master;wrong;away;away_s;resumed;extra")


def main():
    out = Path(sys.argv[1])
    schools = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rng = random.Random(28)
    for school in range(1, schools + 1):
        folder = out / f"pc{school % 7:02}"
        folder.mkdir(parents=True, exist_ok=True)
        lines, rows = [], [HEADING]
        for run in range(runs):
            names = f"{rng.choice(LAST)} {rng.choice(FIRST)}, {rng.choice(LAST)} {rng.choice(FIRST)}"
            cls = str(rng.randint(1, 11))
            passed, at = [], 0
            for _ in range(rng.randint(0, 20)):
                at += rng.randint(3, 170)
                passed.append(at)
            if len(passed) == 20:
                stage, time = "Эрудион завершен", clock(passed[-1])
            else:
                stage, time = str(len(passed) + 1), clock(passed[-1] if passed else 0)
            lines.append(f"{names}  {cls}  {school}  Этап №{stage}  Время:{time}   досрочно")
            ts = [clock(s) for s in passed] + [""] * (20 - len(passed))
            master = " ".join(str(k) for k in range(1, len(passed) + 1) if rng.random() < 0.01)
            wrong = " ".join(str(rng.choice([0, 0, 0, 1, 2])) for _ in range(20))
            away = rng.choice([0, 0, 0, 0, 1])
            resumed = "00:20:00@pc99" if rng.random() < 0.02 else ""
            rows.append(";".join([f"{school:04}{run:012x}", f"pc{school % 7:02}", f'"{names}"'
                                  if ";" in names else names, cls, str(school), "",
                                  "2026-12-20 09:00:00", "2026-12-20 10:00:00", stage, time,
                                  "досрочно", *ts, master, wrong, str(away), str(away * 30),
                                  resumed, "0"]))
        (folder / f"res_{school}.txt").write_bytes(
            "".join(l + "\r\n" for l in lines).encode("cp1251"))
        (folder / f"protocol_{school}.csv").write_bytes(
            "".join(r + "\r\n" for r in rows).encode("cp1251"))


main()
