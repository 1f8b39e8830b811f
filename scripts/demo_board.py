#!/usr/bin/env python3
"""The test board's script for make run: a board named "PC-DARTS demo" and a
dart every 2 to 3 s, around the board clockwise from the 20, each number's
dart in the next ring outward (single inner, triple, single outer, double),
for HOURS hours (default 8). The darts are to type into Notepad: a ring
whose default key types no character there (F10, which opens its menu,
PgDn, a keypad key, which moves the caret while Num Lock is off) gives way
to the next ring, and a number whose rings all do so is passed over, as
are the bulls. The buttons and keys come from the key table in
docs/keymap.md, the segments' one source here.

Usage: demo_board.py [HOURS]   (prints the script)
"""

import os
import random
import re
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
# The darts' path, clockwise from the top; only the look of the demo
# depends on it.
CLOCKWISE = [20, 1, 18, 4, 13, 6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5]
RINGS = ["single inner", "triple", "single outer", "double"]


def buttons():
    """{segment words: button} of the segments whose default key types a
    character: a key named by the character it types."""
    with open(os.path.join(REPO, "docs", "keymap.md"), encoding="utf-8") as f:
        rows = re.findall(r"^\| `[^`]+` \| ([^|]+?) \| (\d+) \| \d+ \| (.+?) \|$", f.read(), re.M)
    keys = {segment: (int(button), re.sub(r"^``? ?(.*?) ?``?$", r"\1", key))
            for segment, button, key in rows}
    return {segment: button for segment, (button, key) in keys.items()
            if re.fullmatch(r"\S", key)}


def script(hours):
    by_segment = buttons()
    order = []
    for i, number in enumerate(CLOCKWISE):
        rings = RINGS[i % len(RINGS):] + RINGS[:i % len(RINGS)]
        typing = [s for s in ("%s %d" % (ring, number) for ring in rings) if s in by_segment]
        order += typing[:1]
    darts = random.Random(20)  # the same darts every run
    lines = ['controller board "PC-DARTS demo" axes=2']
    # The first dart once Notepad and the board window are in place.
    at, n = 5000, 0
    while at < hours * 3600 * 1000:
        button = by_segment[order[n % len(order)]]
        lines.append("at %d board press %d" % (at, button))
        lines.append("at %d board release %d" % (at + 60, button))
        at += darts.randint(2000, 3000)
        n += 1
    return "\n".join(lines) + "\n"


def main():
    hours = float(sys.argv[1]) if len(sys.argv) > 1 else 8
    sys.stdout.write(script(hours))


if __name__ == "__main__":
    main()
