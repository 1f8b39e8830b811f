#!/usr/bin/env python3
"""make dist: the release zip, velmorastine-<version>-win32.zip, holding

  velmorastine.exe  the exe of the given Windows build tree
  README.txt        the README's player's guide (everything above its
                    "player's guide ends here" comment) as plain text
  keymap.png        the key-map picture (docs/keymap.png)
  keymap.txt        the key table (docs/keymap.md) as plain text: the
                    segments number by number, then the bulls and the
                    buttons, and the keys' names and codes
  LICENSE.txt       LICENSE

The text files get CRLF line ends, for Notepad, and every entry is
readable by all (mode 0644). The version is the one the
exe's version block was built with (res/version.h in the build tree, made
from the project's VERSION).

Usage: make_dist.py BUILD_DIR OUT_DIR   (prints the zip's path)
"""

import os
import re
import sys
import time
import zipfile

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
GUIDE_END = "<!-- The player's guide ends here"
KEYMAP = os.path.join("docs", "keymap.png")
KEYTABLE = os.path.join("docs", "keymap.md")


def version(build_dir):
    """0.90.0.1 from the build tree's res/version.h."""
    with open(os.path.join(build_dir, "res", "version.h"), encoding="ascii") as f:
        numbers = re.search(r"VELMORASTINE_VERSION_NUMBERS\s+([\d,]+)", f.read())
    if not numbers:
        sys.exit("make_dist: no VELMORASTINE_VERSION_NUMBERS in res/version.h")
    return numbers.group(1).replace(",", ".")


def guide(markdown):
    """The README up to the end of the player's guide."""
    at = markdown.find(GUIDE_END)
    if at < 0:
        sys.exit("make_dist: README.md has no %r comment" % GUIDE_END)
    return markdown[:at]


def inline(text, shipped):
    """Inline markdown as plain text: pictures that ship are named, others
    dropped; links keep their text (and a web address); code and emphasis
    lose their marks."""
    def picture(m):
        name = os.path.basename(m.group(2))
        return "[picture: %s, in %s]" % (m.group(1), name) if name in shipped else ""
    text = re.sub(r"!\[([^\]]*)\]\(([^)]*)\)", picture, text)
    text = re.sub(r"\[([^\]]*)\]\((https?://[^)]*)\)", r"\1 (\2)", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*|__([^_]+)__", lambda m: m.group(1) or m.group(2), text)
    return text


def table(rows, shipped):
    """A pipe table as aligned columns, without the separator row."""
    cells = [[inline(c.strip(), shipped) for c in row.strip().strip("|").split("|")]
             for row in rows if not re.fullmatch(r"\s*\|?[\s:|-]+\|?\s*", row)]
    widths = [max(len(r[i]) for r in cells if i < len(r)) for i in range(len(cells[0]))]
    return ["  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip() for r in cells]


def plain_text(markdown, shipped):
    """Markdown as plain text: headings underlined, code blocks indented,
    tables aligned, comments dropped."""
    markdown = re.sub(r"<!--.*?-->", "", markdown, flags=re.S)
    lines, out, i = markdown.splitlines(), [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(("    " + lines[i]).rstrip())
                i += 1
        elif line.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            out.extend(table(rows, shipped))
            continue
        elif re.match(r"#{1,6} ", line):
            level, title = len(line.split(" ", 1)[0]), inline(line.split(" ", 1)[1], shipped)
            out.extend([title, ("=" if level == 1 else "-" if level == 2 else "~") * len(title)])
        else:
            text = inline(line, shipped)
            # A line that held only a picture that does not ship goes too.
            if text.strip() or not line.strip():
                out.append(text.rstrip())
        i += 1
    text = re.sub(r"\n{3,}", "\n\n", "\n".join(out)).strip("\n")
    return text + "\n"


def markdown_rows(markdown, heading):
    """The cells of the pipe table under a "## heading", code marks off."""
    at = markdown.find("\n## %s\n" % heading)
    if at < 0:
        sys.exit("make_dist: docs/keymap.md has no %r table" % heading)
    rows = []
    for line in markdown[at:].splitlines()[2:]:
        if line.startswith("## "):
            break
        if not line.startswith("|") or re.fullmatch(r"\|[\s:|-]+\|", line):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        rows.append([re.sub(r"^``? ?(.*?) ?``?$", r"\1", c) for c in cells])
    return rows[1:]  # without the header


def columns(rows):
    """Rows of cells as lines of aligned columns."""
    widths = [max(len(r[i]) for r in rows if i < len(r)) for i in range(len(rows[0]))]
    return ["  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip() for r in rows]


def segment_order(row):
    """Numbers 1 to 20 with their four segments from the bull outward, then
    the bulls, then the board's buttons and the rest in button order."""
    ini_key, segment, button = row[0], row[1], int(row[2])
    rings = ["single inner", "triple", "single outer", "double"]
    found = re.fullmatch(r"(single inner|triple|single outer|double) (\d+)", segment)
    if found:
        return (0, int(found.group(2)), rings.index(found.group(1)))
    if segment in ("single bull", "double bull"):
        return (1, 0, segment != "single bull")
    return (2, ini_key not in ("UP", "DOWN", "ENTER"), button)


def key_map_text(markdown):
    """The key table as plain text with aligned columns."""
    settings = sorted(markdown_rows(markdown, "Settings keys"), key=segment_order)
    out = ["velmorastine key map", "====================", "",
           "The key each segment of the board sends with the default settings, and",
           "its settings key under [KEYCODE] in velmorastine.ini. A key's value may be",
           "its name or its code from the list of keys below.", ""]
    lines = columns([["segment", "settings key", "button", "default code", "key"]]
                    + [[r[1], r[0]] + r[2:] for r in settings])
    out.append(lines[0])
    last = None
    for row, line in zip(settings, lines[1:]):
        group = segment_order(row)[:2]
        if last is not None and group != last:
            out.append("")
        out.append(line)
        last = group
    out += ["", "Key codes", "---------", "",
            "The name or the code to write for each key the utility can send. Write",
            "the digit keys as Digit 0 to Digit 9, the - key as Minus and the 102nd key",
            "as OEM 102: a value that begins with a digit or a sign is read as a code.", ""]
    out += columns([["code", "key"]] + markdown_rows(markdown, "Key codes"))
    return "\n".join(out) + "\n"


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, out_dir = sys.argv[1], sys.argv[2]
    exe = os.path.join(build_dir, "velmorastine.exe")
    if not os.path.isfile(exe):
        sys.exit("make_dist: %s is not built" % exe)
    keymap = os.path.join(REPO, KEYMAP)
    shipped = {"keymap.png"}
    with open(os.path.join(REPO, KEYTABLE), encoding="utf-8") as f:
        key_table = f.read()

    with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
        readme = plain_text(guide(f.read()), shipped)
    with open(os.path.join(REPO, "LICENSE"), encoding="utf-8") as f:
        license_text = f.read()

    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, "velmorastine-%s-win32.zip" % version(build_dir))
    with open(exe, "rb") as f:
        exe_bytes = f.read()
    with open(keymap, "rb") as f:
        keymap_bytes = f.read()
    entries = [
        ("velmorastine.exe", exe_bytes),
        # UTF-8 with a byte-order mark, so that Notepad shows the Japanese
        # menu text right on any Windows.
        ("README.txt", b"\xef\xbb\xbf" + crlf(readme)),
        ("keymap.png", keymap_bytes),
        ("keymap.txt", b"\xef\xbb\xbf" + crlf(key_map_text(key_table))),
        ("LICENSE.txt", crlf(license_text)),
    ]
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data in entries:
            # Readable by all once unpacked, whatever this checkout's modes.
            info = zipfile.ZipInfo(name, date_time=time.localtime(os.path.getmtime(exe))[:6])
            info.external_attr = 0o644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(path + ".part", path)
    print(path)


if __name__ == "__main__":
    main()
