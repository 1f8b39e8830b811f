#!/usr/bin/env python3
"""The test board's script for make run: a board named "PC-DARTS demo" and a
dart every 2 to 3 s, around the board clockwise from the 20, each number's
dart in the next ring outward (single inner, triple, single outer, double),
a bull after every fifth number, for HOURS hours (default 8). The buttons
come from the key table in docs/keymap.md, the segments' one source here.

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
BULLS = ["single bull", "double bull"]


def buttons():
    """{segment words: button} from the key table's rows."""
    with open(os.path.join(REPO, "docs", "keymap.md"), encoding="utf-8") as f:
        rows = re.findall(r"^\| `[^`]+` \| ([^|]+?) \| (\d+) \|", f.read(), re.M)
    return {segment: int(button) for segment, button in rows}


def script(hours):
    by_segment = buttons()
    order = []
    for i, number in enumerate(CLOCKWISE):
        order.append("%s %d" % (RINGS[i % len(RINGS)], number))
        if i % 5 == 4:
            order.append(BULLS[(i // 5) % len(BULLS)])
    darts = random.Random(20)  # the same darts every run
    lines = ['controller board "PC-DARTS demo" axes=2']
    at, n = 1500, 0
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
