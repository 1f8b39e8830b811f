#!/usr/bin/env python3
"""make dist: the release zip, velmorastine-<version>-win32.zip, holding

  velmorastine.exe  the exe of the given Windows build tree
  README.txt        the README's player's guide (everything above its
                    "player's guide ends here" comment) as plain text
  keymap.png        the key-map picture (docs/keymap.png)
  keymap.txt        the key table (docs/keymap.md)
  LICENSE.txt       LICENSE

The text files get CRLF line ends, for Notepad. The version is the one the
exe's version block was built with (res/version.h in the build tree, made
from the project's VERSION).

Usage: make_dist.py BUILD_DIR OUT_DIR   (prints the zip's path)
"""

import os
import re
import sys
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
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.write(exe, "velmorastine.exe")
        # UTF-8 with a byte-order mark, so that Notepad shows the Japanese
        # menu text right on any Windows.
        z.writestr("README.txt", b"\xef\xbb\xbf" + crlf(readme))
        z.write(keymap, "keymap.png")
        z.writestr("keymap.txt", b"\xef\xbb\xbf" + crlf(key_table))
        z.writestr("LICENSE.txt", crlf(license_text))
    os.replace(path + ".part", path)
    print(path)


if __name__ == "__main__":
    main()
