#!/usr/bin/env python3
"""Draws the tray icon, a dartboard seen at a slant with a yellow dart at its
left, and writes it as a Windows icon: first the 32 x 32, 16-colour image,
then 16, 20, 24 and 48 px images in 32-bit colour with alpha, for the
notification area's small size at 100 to 200 % and for larger views. The
paused icon is the same picture greyed, in the same sizes.

The picture is described below as geometry: the board's rings, from the
bull outward, with the colours of the even and the odd segments, and the
dart as a few strokes, on a 32-unit square. In the 16-colour image every
pixel is coloured by the first shape that covers its centre; the dart lies
on top of the board. The 32-bit images sample each pixel at 4 x 4 points,
so edges are smooth and the alpha says how much of the pixel is covered.

Usage: make_icon.py [OUTPUT [PAUSED_OUTPUT]]
       (default: velmorastine.ico and velmorastine_paused.ico beside this script)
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


# The 32-bit images, after the 16-colour one.
ALPHA_SIZES = (16, 20, 24, 48)
SAMPLES = 4  # per pixel and axis


def grey_index(index):
    """The palette index a colour takes in the paused, greyed picture."""
    r, g, b = PALETTE[index]
    luminance = 0.299 * r + 0.587 * g + 0.114 * b
    if luminance < 40:
        return GREY
    return SILVER if luminance < 110 else WHITE


def grey_rows(rows):
    return [[None if c is None else grey_index(c) for c in line] for line in rows]


def rgba_pixels(size, greyed=False):
    """Rows from the top of (red, green, blue, alpha) for a size x size image."""
    scale = SIZE / size
    rows = []
    for row in range(size):
        line = []
        for column in range(size):
            covered, red, green, blue = 0, 0, 0, 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (column + (sx + 0.5) / SAMPLES) * scale
                    y = (row + (sy + 0.5) / SAMPLES) * scale
                    colour = dart_colour(x, y)
                    if colour is None:
                        colour = board_colour(x, y)
                    if colour is None:
                        continue
                    r, g, b = PALETTE[colour]
                    covered, red, green, blue = covered + 1, red + r, green + g, blue + b
            if covered == 0:
                line.append((0, 0, 0, 0))
                continue
            r, g, b = red / covered, green / covered, blue / covered
            if greyed:
                # Washed out: dark stays mid-grey, white a light grey.
                r = g = b = 100 + 0.45 * (0.299 * r + 0.587 * g + 0.114 * b)
            alpha = covered * 255 // (SAMPLES * SAMPLES)
            line.append((round(r), round(g), round(b), alpha))
        rows.append(line)
    return rows


def alpha_image(size, greyed=False):
    """A 32-bit icon image: BITMAPINFOHEADER, BGRA colour bits, AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = rgba_pixels(size, greyed)
    colours = bytearray()
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for line in reversed(pixels):  # bitmaps run bottom-up
        bits = 0
        for r, g, b, a in line:
            colours += struct.pack("<BBBB", b, g, r, a)
            bits = (bits << 1) | (1 if a == 0 else 0)
        bits <<= stride * 8 - size
        mask += bits.to_bytes(stride, "big")
    return header + bytes(colours) + bytes(mask)


def icon_images(greyed=False):
    """Every image of the icon, as (width, colour count, bits, image bytes)."""
    rows = picture()
    first = icon_image(grey_rows(rows) if greyed else rows)
    return [(SIZE, 16, 4, first)] + [(s, 0, 32, alpha_image(s, greyed)) for s in ALPHA_SIZES]


def icon_file(images):
    """An .ico: ICONDIR, one ICONDIRENTRY per image, the images."""
    if isinstance(images, (bytes, bytearray)):
        images = [(SIZE, 16, 4, images)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, colours, bits, image in images:
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        data += image
    return directory + entries + data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outputs = [os.path.join(here, "velmorastine.ico"), os.path.join(here, "velmorastine_paused.ico")]
    outputs[:len(sys.argv) - 1] = sys.argv[1:3]
    for output, greyed in zip(outputs, (False, True)):
        with open(output, "wb") as f:
            f.write(icon_file(icon_images(greyed)))


if __name__ == "__main__":
    main()
