#!/usr/bin/env python3
"""The house's one-way arrows: every #include "..." of the sources names a file of its own room
or of a room below it (docs/ARCHITECTURE.md). Prints each include that runs up, and fails.

    layers_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

# From the bottom up; a room may include its own files and those of any room before it.
ORDER = [
    ("sys",),
    ("core",),
    ("store", "media"),
    ("ui/vcl",),
    ("ui/qt", "ui/win32", "ui/screens"),
    ("programs", "tools"),
    ("bench",),
]
# Within a floor some rooms stand on others: the screens are on the window layer alone, and
# the two backends never meet.
FORBIDDEN = {
    "ui/screens": ("ui/qt", "ui/win32"),
    "ui/qt": ("ui/win32", "ui/screens"),
    "ui/win32": ("ui/qt", "ui/screens"),
    "store": ("media",),
    "media": ("store",),
}


def room_of(path):
    for floor, rooms in enumerate(ORDER):
        for room in rooms:
            if path == room or path.startswith(room + "/"):
                return floor, room
    return None


def main():
    root = pathlib.Path(sys.argv[1])
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    upward = []
    for floor, rooms in enumerate(ORDER):
        for room in rooms:
            for source in sorted((root / room).rglob("*")):
                if source.suffix not in (".cpp", ".h", ".inc"):
                    continue
                where = source.relative_to(root).as_posix()
                for target in include.findall(source.read_text(encoding="utf-8")):
                    found = room_of(target)
                    if found is None:
                        continue  # a file of its own folder, or generated
                    tfloor, troom = found
                    if tfloor > floor or troom in FORBIDDEN.get(room, ()):
                        upward.append(f"{where} includes {target}")
    for line in upward:
        print(line)
    if upward:
        print(f"{len(upward)} include(s) run against the order of the rooms")
        return 1
    print("every include runs down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
