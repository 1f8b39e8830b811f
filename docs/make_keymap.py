#!/usr/bin/env python3
"""Draws the key map, the keys a dart sends with the default settings, from
the utility's own tables as docs/keymap_data prints them:

- keymap.svg: a dartboard face, each segment labelled with its key, and the
  board's control buttons beside it; keymap.png, the same for the in-depth
  guide and the zip (rendered by rsvg-convert);
- keymap.md: one row per settings key, and the codes of every key the
  utility can name.

Usage: make_keymap.py KEYMAP_DATA [--check]
  KEYMAP_DATA  the built host program that prints the tables
  --check      write nothing; fail when a committed file differs from what
               the tables make now
"""

import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# The picture, in SVG units. The rings are drawn wider than a real board's
# so that every label fits. Keyed by the rings' names in the program's
# output: (inner radius, outer radius, colours of alternate sectors), from
# the bull outward.
CENTRE = (450, 490)
BLACK, CREAM, RED, GREEN = "#1b1b1b", "#f3e6c4", "#c8202a", "#1c7a3c"
DRAWN_RINGS = [("double-bull", 0, 30, (RED,)), ("single-bull", 30, 66, (GREEN,)),
               ("single-inner", 66, 178, (BLACK, CREAM)), ("treble", 178, 236, (RED, GREEN)),
               ("single-outer", 236, 312, (BLACK, CREAM)), ("double", 312, 364, (RED, GREEN))]
BULLS = ("double-bull", "single-bull")
# The inner single is long and narrow: its labels run along the radius.
ALONG_RADIUS = ("single-inner",)
# The board's control buttons, drawn beside the face.
CONTROLS = ("up", "down", "enter")
NUMBERS_RADIUS = 392
EDGE = 420
WIDTH, HEIGHT = 1260, 940

INK_ON = {BLACK: "#ffffff", CREAM: "#1b1b1b", RED: "#ffffff", GREEN: "#ffffff"}
FONT = "DejaVu Sans, sans-serif"


# -- the tables ------------------------------------------------------------

class Tables:
    """What docs/keymap_data prints: the board layout, the key table and
    the names of the virtual keys."""

    def __init__(self, text):
        self.sectors = []      # the numbers clockwise from the top
        self.ring_words = {}   # ring -> what a player reads for it
        self.tracked = 0       # buttons the board's records can report
        self.held_repeat = ()  # the held-repeat buttons
        self.buttons = []      # (button, ini key, default code, key name, ring, number)
        self.keys = []         # (code, name)
        for line in text.splitlines():
            f = line.split("\t")
            if f[0] == "sector":
                self.sectors.append(int(f[2]))
            elif f[0] == "ring":
                self.ring_words[f[1]] = f[2]
            elif f[0] == "tracked":
                self.tracked = int(f[1])
            elif f[0] == "held-repeat":
                self.held_repeat = range(int(f[1]), int(f[2]) + 1)
            elif f[0] == "button":
                self.buttons.append((int(f[1]), f[2], int(f[3]), f[4], f[5], int(f[6])))
            elif f[0] == "key":
                self.keys.append((int(f[1]), f[2]))

    def at(self, ring, number=0):
        """(ini key, default code, key name) of the button at a place, or None."""
        for _, key, code, name, r, n in self.buttons:
            if (r, n) == (ring, number):
                return key, code, name
        return None

    def label_at(self, ring, number=0):
        """What the default settings send from a place, as a player reads it."""
        found = self.at(ring, number)
        return key_label(found[1], found[2]) if found else ""

    def key_prefix(self, ring):
        """What the ini keys of a ring's buttons begin with, before the number."""
        keys = [key for _, key, _, _, r, _ in self.buttons if r == ring]
        return os.path.commonprefix(keys).rstrip("0123456789")

    def segment_words(self, button, ring, number):
        if ring != "none":
            words = self.ring_words[ring]
            return "%s %d" % (words, number) if number else words
        if button >= self.tracked:
            return "never reported"
        if button in self.held_repeat:
            return "no segment (held-repeat)"
        return self.ring_words["none"]


def read_tables(program):
    out = subprocess.run([program], check=True, stdout=subprocess.PIPE).stdout.decode("utf-8")
    return Tables(out)


def key_label(code, name):
    """What a player reads for a code: the key's name, "key N" for a code
    without one, "none" for 0."""
    low = code & 0xFF
    if low == 0:
        return "none"
    return name or "key %d" % low


# -- the picture -----------------------------------------------------------

def text_width(text, size):
    """Roughly how wide DejaVu Sans sets text, in SVG units."""
    width = 0.0
    for c in text:
        if c in "il.,;:'`|!I":
            width += 0.32
        elif c == " ":
            width += 0.32
        elif c in "mwMW":
            width += 0.95
        elif c.isupper() or c.isdigit():
            width += 0.68
        else:
            width += 0.62
    return width * size


def fit(text, room_wide, room_high, largest=17, smallest=9):
    """(font size, lines) for text in a box, one line if it can, else split
    at its spaces. A lone punctuation mark is set larger, to be seen."""
    if len(text) == 1 and not text.isalnum():
        largest += 8
    choices = [[text]]
    if " " in text:
        head, tail = text.split(" ", 1)
        choices.append([head, tail])
    for size in range(largest, smallest - 1, -1):
        for lines in choices:
            high = size * (1.15 * len(lines))
            if high <= room_high and all(text_width(l, size) <= room_wide for l in lines):
                return size, lines
    return smallest, choices[-1]


def polar(radius, degrees):
    """A point at radius, degrees clockwise from the top."""
    a = math.radians(degrees)
    return CENTRE[0] + radius * math.sin(a), CENTRE[1] - radius * math.cos(a)


def cell_path(inner, outer, start, end):
    x1, y1 = polar(outer, start)
    x2, y2 = polar(outer, end)
    x3, y3 = polar(inner, end)
    x4, y4 = polar(inner, start)
    return ("M %.2f %.2f A %d %d 0 0 1 %.2f %.2f L %.2f %.2f A %d %d 0 0 0 %.2f %.2f Z"
            % (x1, y1, outer, outer, x2, y2, x3, y3, inner, inner, x4, y4))


def label(x, y, size, lines, colour, rotate=0.0, weight="normal"):
    """Centred lines of text at (x, y), turned by rotate degrees."""
    step = size * 1.15
    # Baselines set by hand: a capital's middle sits about 0.36 em above.
    top = y - step * (len(lines) - 1) / 2 + size * 0.36
    spans = []
    for i, line in enumerate(lines):
        spans.append('<tspan x="%.2f" y="%.2f">%s</tspan>' % (x, top + i * step, escape(line)))
    turn = ' transform="rotate(%.1f %.2f %.2f)"' % (rotate, x, y) if rotate else ""
    return ('<text font-size="%d" font-weight="%s" fill="%s" text-anchor="middle"%s>%s</text>'
            % (size, weight, colour, turn, "".join(spans)))


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def upright(degrees):
    """The turn that sets text along a segment's arc, never upside down."""
    return degrees if degrees <= 90 or degrees >= 270 else degrees - 180


def along_radius(degrees):
    """The turn that sets text along a segment's radius, reading outward on
    the right half and inward on the left."""
    return degrees - 90 if degrees <= 180 else degrees + 90


def draw_svg(tables):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d" font-family="%s">' % (WIDTH, HEIGHT, WIDTH, HEIGHT, FONT),
           '<rect width="100%" height="100%" fill="#ffffff"/>',
           label(WIDTH / 2.0, 32, 28, ["The keys a dart sends with the default settings"],
                 "#1b1b1b", weight="bold"),
           '<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (CENTRE + (EDGE, BLACK))]

    for index, number in enumerate(tables.sectors):
        middle = index * 18.0
        for ring, inner, outer, colours in DRAWN_RINGS:
            if ring in BULLS:
                continue
            fill = colours[index % len(colours)]
            out.append('<path d="%s" fill="%s" stroke="#9a9a9a" stroke-width="1"/>'
                       % (cell_path(inner, outer, middle - 9, middle + 9), fill))
            # The room a label has: the arc's chord at the middle radius
            # and the ring's width.
            radius = (inner + outer) / 2.0
            chord = 2 * radius * math.sin(math.radians(9)) * 0.86
            depth = (outer - inner) * 0.86
            text = tables.label_at(ring, number)
            if ring in ALONG_RADIUS:
                size, lines = fit(text, depth, chord)
                turn = along_radius(middle)
            else:
                size, lines = fit(text, chord, depth)
                turn = upright(middle)
            x, y = polar(radius, middle)
            out.append(label(x, y, size, lines, INK_ON[fill], turn, weight="bold"))
        x, y = polar(NUMBERS_RADIUS, middle)
        out.append(label(x, y, 24, [str(number)], "#ffffff", weight="bold"))

    drawn = {ring: (inner, outer, colours) for ring, inner, outer, colours in DRAWN_RINGS}
    for ring in reversed(BULLS):
        inner, outer, colours = drawn[ring]
        out.append('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="#9a9a9a"/>'
                   % (CENTRE + (outer, colours[0])))
    out.append(label(CENTRE[0], CENTRE[1], 15, [tables.label_at("double-bull")], "#ffffff",
                     weight="bold"))
    inner, outer, _ = drawn["single-bull"]
    size, lines = fit(tables.label_at("single-bull"), 64, 20)
    out.append(label(CENTRE[0], CENTRE[1] - (inner + outer) / 2.0, size, lines, "#ffffff"))

    # The board's control buttons, and how to read the rings.
    left = CENTRE[0] + EDGE + 60
    out.append(label(left + 150, 140, 24, ["Board buttons"], "#1b1b1b", weight="bold"))
    for i, ring in enumerate(CONTROLS):
        top = 180 + i * 90
        found = tables.at(ring)
        out.append('<rect x="%d" y="%d" width="110" height="60" rx="12" fill="#3a4a8c"/>'
                   % (left, top))
        out.append(label(left + 55, top + 30, 20, [found[0] if found else ""], "#ffffff",
                         weight="bold"))
        size, lines = fit(tables.label_at(ring), 160, 56, largest=22)
        out.append(label(left + 210, top + 30, size, lines, "#1b1b1b"))

    legend_top = 500
    out.append(label(left + 150, legend_top, 24, ["Rings, from the bull"], "#1b1b1b",
                     weight="bold"))
    for i, (ring, _, _, colours) in enumerate(DRAWN_RINGS):
        words = tables.ring_words[ring]
        if ring in BULLS:
            words = "%s: %s" % (words, tables.label_at(ring))
        else:
            words = "%s (%s)" % (words, tables.key_prefix(ring))
        y = legend_top + 44 + i * 40
        # A sector ring's swatch shows both its colours: they alternate
        # round the board as on a real one.
        wide = 30 // len(colours)
        for j, fill in enumerate(colours):
            out.append('<rect x="%d" y="%d" width="%d" height="26" fill="%s"/>'
                       % (left + j * wide, y - 13, wide, fill))
        out.append('<rect x="%d" y="%d" width="30" height="26" fill="none" stroke="#9a9a9a"/>'
                   % (left, y - 13))
        out.append('<text x="%d" y="%d" font-size="19" fill="#1b1b1b">%s</text>'
                   % (left + 44, y + 7, escape(words)))
    footer = ["keymap.txt, the key table in the", "release zip (docs/keymap.md),",
              "gives each segment's ini key."]
    for i, words in enumerate(footer):
        out.append('<text x="%d" y="%d" font-size="17" fill="#555555">%s</text>'
                   % (left, legend_top + 44 + len(DRAWN_RINGS) * 40 + 20 + 24 * i,
                      escape(words)))
    out.append("</svg>")
    return "\n".join(out) + "\n"

# -- the table -------------------------------------------------------------

def code_span(text):
    fence = "``" if "`" in text else "`"
    pad = " " if "`" in text else ""
    return "%s%s%s%s%s" % (fence, pad, text, pad, fence)


def draw_markdown(tables):
    out = ["# Key map", "",
           "Generated by `docs/make_keymap.py` from the utility's own key table; "
           "do not edit by hand. The picture is `keymap.svg` (`keymap.png`).", "",
           "## Settings keys", "",
           "One row per key under `[KEYCODE]` in `velmorastine.ini`, in button order.", "",
           "| ini key | segment | button | default code | key |",
           "|---|---|---:|---:|---|"]
    for button, key, code, name, ring, number in tables.buttons:
        shown = key_label(code, name)
        out.append("| `%s` | %s | %d | %d | %s |" % (
            key, tables.segment_words(button, ring, number), button, code,
            shown if shown == "none" else code_span(shown)))
    out += ["", "## Key codes", "",
            "The name or the decimal code to write for each key the utility can name. "
            "The character keys (letters, digits, punctuation) are named as on a US keyboard; the key "
            "that sends the code is where the current layout puts it.", "",
            "| code | key |", "|---:|---|"]
    for code, name in tables.keys:
        out.append("| %d | %s |" % (code, code_span(name)))
    return "\n".join(out) + "\n"


# -- files -----------------------------------------------------------------

def render_png(svg_text):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "keymap.svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg_text)
        return subprocess.run(["rsvg-convert", "--format=png", source], check=True,
                              stdout=subprocess.PIPE).stdout


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    check = "--check" in argv[2:]
    tables = read_tables(argv[1])
    svg = draw_svg(tables)
    made = {"keymap.svg": svg.encode("utf-8"),
            "keymap.md": draw_markdown(tables).encode("utf-8"),
            "keymap.png": render_png(svg)}
    stale = []
    for name, data in made.items():
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() == data:
                        continue
            except FileNotFoundError:
                pass
            stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("stale, not what the key table makes now: docs/%s; run make keymap"
              % ", docs/".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
