#!/usr/bin/env python3
"""The house rules the compiler does not keep, checked at every build.

- A room includes only the rooms its row below names: the layers of
  docs/DEVELOPING.md's table, so no include runs back up and no two rooms
  need each other.
- The portable core includes no system header but the C++ library's.
- All product code is inside namespace velmorastine, but for the entry
  points that must stay outside it.

Usage: check_rooms.py SOURCE_DIR [STAMP]. Prints each break of a rule
as FILE:LINE: what, and exits 1 when there is one; writes STAMP when
there is none (for the build's dependency).
"""
import os
import re
import subprocess
import sys

# Each room and the rooms it may include (itself always). A file belongs
# to the room of the longest folder below that holds it.
ROOMS = {
    "base": [],
    "platform": ["base"],
    "face": ["base"],
    "keys": ["base", "platform"],
    "settings": ["base", "face", "keys", "platform"],
    "input": ["base", "face", "platform"],
    "dart": ["base", "input", "platform", "settings"],
    "throws": ["base", "dart", "face", "keys", "platform", "settings"],
    "feed": ["base", "face", "platform", "throws"],
    "board_window": ["base", "dart", "face", "input", "keys", "platform", "settings", "throws"],
    "app": ["base", "board_window", "dart", "face", "feed", "input", "keys", "platform", "res",
            "settings", "throws"],
    "platform/win32": ["base", "platform"],
    "ui/win32": ["app", "base", "board_window", "dart", "face", "feed", "input", "keys",
                 "platform", "res", "settings", "throws"],
    "main": ["app", "base", "board_window", "dart", "face", "feed", "input", "keys", "platform",
             "platform/win32", "res", "settings", "throws", "ui/win32"],
    "res": [],
}
# The portable core: C++ library headers only.
CORE = {"base", "platform", "face", "keys", "settings", "input", "dart", "throws", "feed",
        "board_window", "app"}
# Files whose code must stay in the global namespace: WinMain, the
# replaced global operator new, and the resource ids the .rc reads.
OUTSIDE_NAMESPACE = {"main/win_main.cpp", "platform/win32/heap.cpp", "res/resource.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def room_of(path):
    best = None
    for room in ROOMS:
        if path.startswith(room + "/") and (best is None or len(room) > len(best)):
            best = room
    return best


def product_files(source):
    listed = subprocess.run(["git", "-C", source, "ls-files", "--cached", "--others",
                             "--exclude-standard", "*.h", "*.cpp"],
                            capture_output=True, text=True, check=False)
    if listed.returncode == 0:
        names = listed.stdout.split()
    else:  # not a checkout: every file below the rooms
        names = []
        for room in ROOMS:
            for folder, _, files in os.walk(os.path.join(source, room)):
                names += [os.path.relpath(os.path.join(folder, f), source) for f in files]
    return sorted(n for n in names if n.endswith((".h", ".cpp")) and room_of(n) is not None
                  and os.path.exists(os.path.join(source, n)))


def check(source):
    faults = []
    for name in product_files(source):
        room = room_of(name)
        allowed = set(ROOMS[room]) | {room}
        with open(os.path.join(source, name), encoding="utf-8") as f:
            text = f.read()
        for number, line in enumerate(text.split("\n"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            if kind == '"':
                to = room_of(target)
                if to is None:
                    faults.append(f"{name}:{number}: includes {target}, of no room")
                elif to not in allowed:
                    faults.append(f"{name}:{number}: {room}/ may not include {to}/ ({target})")
            elif room in CORE and target.endswith(".h"):
                faults.append(f"{name}:{number}: the portable core includes <{target}>")
        if name not in OUTSIDE_NAMESPACE and not re.search(r"^namespace velmorastine \{$", text,
                                                           re.M):
            faults.append(f"{name}:1: its code is not in namespace velmorastine")
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().split("\n")[-3], file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_rooms: {len(faults)} break(s) of the house rules (docs/DEVELOPING.md, "
              "The rooms)")
        return 1
    if len(sys.argv) == 3:
        with open(sys.argv[2], "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
