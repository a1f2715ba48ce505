#!/usr/bin/env python3
"""Writes results files for the standings benchmark: SCHOOLS files res_<n>.txt of LINES lines
each, in Windows-1251 with CR LF, spread over a few PC folders, in every form the quiz writes.

Usage: make_results.py OUT_DIR [SCHOOLS [LINES]]
"""
import random
import sys
from pathlib import Path

FIRST = ["Илья", "Вера", "Анна", "Пётр", "Мария", "Сергей", "Ольга", "Дмитрий", "Ёлка", "Ян"]
LAST = ["Петров", "Орлова", "Сидоров", "Иванова", "Ким", "Смирнов", "Кузнецова", "Лебедев"]
CLASSES = [str(n) for n in range(1, 12)] + ["8 Б", "10 А класс", "11  В", "8-1"]


def names(rng):
    people = [f"{rng.choice(LAST)} {rng.choice(FIRST)}" for _ in range(rng.randint(1, 3))]
    return ", ".join(people)


def clock(seconds):
    return f"{seconds // 3600:02}:{seconds % 3600 // 60:02}:{seconds % 60:02}"


def line(rng, school):
    head = f"{names(rng)}  {rng.choice(CLASSES)}  {school}"
    kind = rng.random()
    if kind < 0.05:
        return head + " - Эрудион не начат"
    if kind < 0.06:
        return head + "  Этап №  Время:   Время истекло!"
    note = rng.choices(["   досрочно", "   Время истекло!", "   прервано"], [0.78, 0.2, 0.02])[0]
    stage = "Эрудион завершен" if kind < 0.4 else str(rng.randint(1, 20))
    # Every stage is reached within the hour: the last second the clock shows is 00:59:59.
    return f"{head}  Этап №{stage}  Время:{clock(rng.randint(0, 3599))}{note}"


def main():
    out = Path(sys.argv[1])
    schools = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    lines = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rng = random.Random(2012)
    for n in range(1, schools + 1):
        folder = out / f"pc{n % 7 + 1}"
        folder.mkdir(parents=True, exist_ok=True)
        text = "".join(line(rng, n) + "\r\n" for _ in range(lines))
        (folder / f"res_{n}.txt").write_bytes(text.encode("cp1251"))


if __name__ == "__main__":
    main()
