#!/usr/bin/env python3
"""Draws the tray icon, a dartboard seen at a slant with a yellow dart at its
left, and writes it as a 32 x 32, 16-colour Windows icon.

The picture is described below as geometry: the board's rings, from the
bull outward, with the colours of the even and the odd segments, and the
dart as a few strokes. Every pixel is coloured by the first shape that
covers its centre; the dart lies on top of the board.

Usage: make_icon.py [OUTPUT]   (default: velmorastine.ico beside this script)
"""

import math
import os
import struct
import sys

SIZE = 32

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, GREEN, GREY, SILVER, RED, YELLOW, WHITE = 0, 2, 8, 7, 9, 11, 15

# The board: a circle turned away about its upright axis, so it shows as an
# upright ellipse, and then leant a little to the right.
BOARD_CENTRE = (19.0, 15.5)
BOARD_RADII = (11.5, 15.0)  # horizontal, vertical
BOARD_LEAN_DEGREES = 12.0
SEGMENTS = 20  # the 20 sits at the top, its segment centred on the upright

# Rings from the centre outward: (outer edge as a fraction of the board's
# radius, colour of even segments, colour of odd segments). The segment
# count from the 20 clockwise decides even or odd.
RINGS = [
    (0.08, RED, RED),        # bull
    (0.18, GREEN, GREEN),    # outer bull
    (0.42, BLACK, WHITE),    # inner single
    (0.53, RED, GREEN),      # treble
    (0.74, BLACK, WHITE),    # outer single
    (0.86, RED, GREEN),      # double
    (1.00, BLACK, BLACK),    # the surround that carries the numbers
]

# The dart, drawn over the board: strokes from point to point with a
# half-width, in drawing order. It flies in from the lower left.
DART = [
    # (from, to, half-width, colour)
    ((1.5, 25.5), (6.5, 21.5), 2.2, YELLOW),   # flight
    ((4.0, 23.5), (11.0, 18.0), 1.1, YELLOW),  # barrel
    ((11.0, 18.0), (14.5, 15.3), 0.5, GREY),   # point
]


def board_colour(x, y):
    """The board's palette index at (x, y), or None outside the board."""
    lean = math.radians(BOARD_LEAN_DEGREES)
    dx, dy = x - BOARD_CENTRE[0], y - BOARD_CENTRE[1]
    # Undo the lean, then the foreshortening, to reach the flat board.
    ux = dx * math.cos(lean) + dy * math.sin(lean)
    uy = -dx * math.sin(lean) + dy * math.cos(lean)
    fx, fy = ux / BOARD_RADII[0], uy / BOARD_RADII[1]
    radius = math.hypot(fx, fy)
    if radius > 1.0:
        return None
    # Clockwise from the top, in segments, the 20 centred on 0.
    turn = (math.degrees(math.atan2(fx, -fy)) + 180.0 / SEGMENTS) % 360.0
    segment = int(turn * SEGMENTS / 360.0)
    for edge, even, odd in RINGS:
        if radius <= edge:
            return even if segment % 2 == 0 else odd
    return None


def dart_colour(x, y):
    """The dart's palette index at (x, y), or None off the dart."""
    colour = None
    for (x0, y0), (x1, y1), half_width, stroke in DART:
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
        if math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= half_width:
            colour = stroke
    return colour


def picture():
    """Rows from the top: a palette index per pixel, None where transparent."""
    rows = []
    for row in range(SIZE):
        line = []
        for column in range(SIZE):
            x, y = column + 0.5, row + 0.5
            colour = dart_colour(x, y)
            line.append(colour if colour is not None else board_colour(x, y))
        rows.append(line)
    return rows


def icon_image(rows):
    """The icon image: BITMAPINFOHEADER, palette, colour bits, mask (744 bytes)."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 0, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours = bytearray()
    mask = bytearray()
    for line in reversed(rows):  # bitmaps run bottom-up
        indices = [BLACK if c is None else c for c in line]
        colours += bytes((indices[i] << 4) | indices[i + 1] for i in range(0, SIZE, 2))
        bits = 0
        for c in line:
            bits = (bits << 1) | (1 if c is None else 0)  # 1: see through
        mask += struct.pack(">I", bits)
    image = header + palette + bytes(colours) + bytes(mask)
    assert len(image) == 40 + 16 * 4 + SIZE * SIZE // 2 + SIZE * 4 == 744
    return image


def icon_file(image):
    """An .ico holding the one image: ICONDIR, ICONDIRENTRY, image."""
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "velmorastine.ico")
    with open(output, "wb") as f:
        f.write(icon_file(icon_image(picture())))


if __name__ == "__main__":
    main()
