#!/usr/bin/env python3
"""make dist: the release in OUT_DIR, made from the given Windows build tree.

  velmorastine-<version>-win32.zip, holding, in this order:
    velmorastine.exe  the exe of the build tree
    README.txt        the player's guide, docs/guide/README.md as plain text
    README-ja.txt     the same in Japanese, docs/guide/README-ja.md
    FEED.txt          the guide's page on the live feed, docs/guide/feed.md
    FEED-ja.txt       the same in Japanese, docs/guide/feed-ja.md
    keymap.txt        the key table (docs/keymap.md) as plain text: the
                      segments number by number, then the bulls and the
                      buttons, and the keys' names and codes
    keymap.png        the key-map picture (docs/keymap.png)
    CHANGES.txt       what each version changed, CHANGELOG.md as plain text
    LICENSE.txt       LICENSE
  SHA256SUMS          the zip's SHA-256, as sha256sum -c reads it
  scoop/velmorastine.json
                      the Scoop manifest
  winget/             the winget manifests, in the three-file form of
                      manifest schema 1.6.0

The text files get CRLF line ends, for Notepad, and the guides and the
change list a UTF-8 byte-order mark. The zip is the same bytes for the same
inputs, in any folder and at any time: its entries come in a fixed order,
each a regular file of mode 0644 made on Unix, all with the time of
SOURCE_DATE_EPOCH (by default the last commit's time). The version is the
one the exe's version block was built with (res/version.h in the build
tree, made from the project's version).

Environment:
  SOURCE_DATE_EPOCH  seconds since 1970, UTC: the zip entries' time
  DIST_URL           the address of the folder the zip is published in; it
                     may hold {version}. The default is a placeholder.
  DIST_HOMEPAGE      the page that lists the releases, which Scoop's
                     checkver reads (default: DIST_URL)

Usage: make_dist.py BUILD_DIR OUT_DIR   (prints the zip's path)
"""

import hashlib
import json
import os
import re
import stat
import subprocess
import sys
import time
import unicodedata
import zipfile

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
KEYMAP = os.path.join("docs", "keymap.png")
KEYTABLE = os.path.join("docs", "keymap.md")
# Each shipped text made from a Markdown source: (name in the zip, source).
TEXTS = [
    ("README.txt", os.path.join("docs", "guide", "README.md")),
    ("README-ja.txt", os.path.join("docs", "guide", "README-ja.md")),
    ("FEED.txt", os.path.join("docs", "guide", "feed.md")),
    ("FEED-ja.txt", os.path.join("docs", "guide", "feed-ja.md")),
    ("CHANGES.txt", "CHANGELOG.md"),
]
# Never resolves (RFC 2606): a real release sets DIST_URL.
PLACEHOLDER_URL = "https://example.invalid/velmorastine"
PACKAGE_ID = "velmorastine.velmorastine"
DESCRIPTION = "Turns a USB electronic dartboard into a keyboard: each dart types one key"
# The oldest time a zip entry can carry.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def version(build_dir):
    """0.90.0.1 from the build tree's res/version.h."""
    with open(os.path.join(build_dir, "res", "version.h"), encoding="ascii") as f:
        numbers = re.search(r"VELMORASTINE_VERSION_NUMBERS\s+([\d,]+)", f.read())
    if not numbers:
        sys.exit("make_dist: no VELMORASTINE_VERSION_NUMBERS in res/version.h")
    return numbers.group(1).replace(",", ".")


def source_date_epoch():
    """SOURCE_DATE_EPOCH, or the last commit's time."""
    text = os.environ.get("SOURCE_DATE_EPOCH", "").strip()
    if text:
        if not text.isdigit():
            sys.exit("make_dist: SOURCE_DATE_EPOCH is %r, not a number of seconds" % text)
        return int(text)
    try:
        done = subprocess.run(["git", "-C", REPO, "log", "-1", "--format=%ct"], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return int(done.stdout.decode().strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        sys.exit("make_dist: no git history to take the last commit's time from: "
                 "set SOURCE_DATE_EPOCH")


def display_width(text):
    """Columns the text takes in a fixed-width font: wide characters two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def inline(text):
    """Inline Markdown as plain text: links keep their text (and a web
    address); code and emphasis lose their marks."""
    text = re.sub(r"\[([^\]]*)\]\((https?://[^)]*)\)", r"\1 (\2)", text)
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    return re.sub(r"\*\*([^*]+)\*\*|__([^_]+)__", lambda m: m.group(1) or m.group(2), text)


def plain_text(markdown):
    """Markdown as plain text for Notepad: headings underlined to their
    width on screen, code blocks indented, comments (an editor's notes)
    dropped; lists and paragraphs stay as written."""
    # A comment on lines of its own goes with its lines.
    markdown = re.sub(r"^[ \t]*<!--.*?-->[ \t]*(\n|$)", "", markdown, flags=re.S | re.M)
    markdown = re.sub(r"<!--.*?-->", "", markdown, flags=re.S)
    lines, out, i = markdown.splitlines(), [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("```"):
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(("    " + lines[i]).rstrip())
                i += 1
        elif re.match(r"#{1,6} ", line):
            level, title = len(line.split(" ", 1)[0]), inline(line.split(" ", 1)[1])
            mark = "=" if level == 1 else "-" if level == 2 else "~"
            out.extend([title, mark * display_width(title)])
        else:
            out.append(inline(line).rstrip())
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
            "The name or the code to write for each key the utility can send. A key",
            "is written by its name as listed here, in any letter case; the digit keys",
            "are Digit 0 to Digit 9, since a value that begins with a digit or a sign",
            "is read as a code. A code that has no name here is shown as \"key\" and",
            "its number (key 5), and written as the number.", ""]
    out += columns([["code", "key"]] + markdown_rows(markdown, "Key codes"))
    return "\n".join(out) + "\n"


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def notepad_text(text):
    """UTF-8 with a byte-order mark and CRLF line ends, so that Notepad
    shows Japanese text right on any Windows."""
    return b"\xef\xbb\xbf" + crlf(text)


def addresses(version_text):
    """(the zip's URL, the release page's URL) from DIST_URL and DIST_HOMEPAGE."""
    url = os.environ.get("DIST_URL", "").strip() or PLACEHOLDER_URL
    home = os.environ.get("DIST_HOMEPAGE", "").strip()
    for name, value in (("DIST_URL", url), ("DIST_HOMEPAGE", home)):
        if value and not re.fullmatch(r"https?://\S+", value):
            sys.exit("make_dist: %s is %r, not an http or https address" % (name, value))
    if not home:
        if "{version}" in url:
            sys.exit("make_dist: DIST_URL holds {version}: set DIST_HOMEPAGE to the page "
                     "that lists the releases")
        home = url
    folder = url.rstrip("/").replace("{version}", version_text)
    return "%s/velmorastine-%s-win32.zip" % (folder, version_text), home


def scoop_manifest(version_text, url, home, sha256):
    """Scoop's app manifest. A settings file that does not exist yet would be
    persisted as a folder, so an empty one is made first; the utility fills
    it at its first start."""
    make_ini = ('if (!(Test-Path "$persist_dir\\velmorastine.ini")) '
                '{ New-Item "$dir\\velmorastine.ini" -ItemType File | Out-Null }')
    manifest = {
        "version": version_text,
        "description": DESCRIPTION,
        "homepage": home,
        "license": "MIT",
        "url": url,
        "hash": sha256,
        "pre_install": make_ini,
        "shortcuts": [["velmorastine.exe", "velmorastine"]],
        "persist": ["velmorastine.ini", "maps", "throws"],
        "checkver": {"url": home, "regex": r"velmorastine-([\d.]+)-win32\.zip"},
        "autoupdate": {"url": url.replace(version_text, "$version")},
    }
    return json.dumps(manifest, indent=4) + "\n"


def yaml_value(value):
    """A scalar as YAML: plain where YAML reads it back as the same text,
    else double-quoted (JSON's quoting is YAML's)."""
    if re.fullmatch(r"[A-Za-z][\w.:/-]*", value) and value.lower() not in (
            "yes", "no", "true", "false", "on", "off", "null", "y", "n"):
        return value
    return json.dumps(value, ensure_ascii=False)


def yaml_document(kind, fields):
    """One manifest: the schema line, then "key: value" lines; a value that is
    a list of dicts becomes a block sequence of mappings."""
    lines = ["# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.1.6.0.schema.json"
             % kind, ""]
    for key, value in fields:
        if isinstance(value, list):
            lines.append("%s:" % key)
            for item in value:
                for i, (k, v) in enumerate(item):
                    lines.append("%s%s: %s" % ("- " if i == 0 else "  ", k, yaml_value(v)))
        else:
            lines.append("%s: %s" % (key, yaml_value(value)))
    return "\n".join(lines) + "\n"


def winget_manifests(version_text, url, home, sha256):
    """{file name: text} of the version, default-locale and installer manifests."""
    ident = [("PackageIdentifier", PACKAGE_ID), ("PackageVersion", version_text)]
    schema = [("ManifestVersion", "1.6.0")]
    return {
        "%s.yaml" % PACKAGE_ID: yaml_document("version", ident + [
            ("DefaultLocale", "en-US"), ("ManifestType", "version")] + schema),
        "%s.locale.en-US.yaml" % PACKAGE_ID: yaml_document("defaultLocale", ident + [
            ("PackageLocale", "en-US"),
            ("Publisher", "velmorastine"),
            ("PackageName", "velmorastine"),
            ("PackageUrl", home),
            ("License", "MIT"),
            ("ShortDescription", DESCRIPTION),
            ("ManifestType", "defaultLocale")] + schema),
        "%s.installer.yaml" % PACKAGE_ID: yaml_document("installer", ident + [
            ("InstallerType", "zip"),
            ("NestedInstallerType", "portable"),
            ("NestedInstallerFiles", [[("RelativeFilePath", "velmorastine.exe"),
                                       ("PortableCommandAlias", "velmorastine")]]),
            ("Installers", [[("Architecture", "x86"),
                             ("InstallerUrl", url),
                             ("InstallerSha256", sha256.upper())]]),
            ("ManifestType", "installer")] + schema),
    }


def write(path, data):
    """Writes the file whole or not at all."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)
    os.replace(path + ".part", path)


def write_zip(path, entries, epoch):
    """The zip with the entries in the given order, each a regular file of
    mode 0644 made on Unix, all stamped with the epoch's time (UTC)."""
    stamp = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, whose mode the external attributes hold
            info.external_attr = (stat.S_IFREG | 0o644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(path + ".part", path)


def read(relative, mode="r"):
    with open(os.path.join(REPO, relative), mode, **({} if "b" in mode else
                                                      {"encoding": "utf-8"})) as f:
        return f.read()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build_dir, out_dir = sys.argv[1], sys.argv[2]
    exe = os.path.join(build_dir, "velmorastine.exe")
    if not os.path.isfile(exe):
        sys.exit("make_dist: %s is not built" % exe)
    version_text = version(build_dir)
    epoch = source_date_epoch()
    url, home = addresses(version_text)
    texts = {}
    for name, source in TEXTS:
        markdown = read(source).replace("@VERSION@", version_text).replace("@HOMEPAGE@", home)
        texts[name] = notepad_text(plain_text(markdown))

    with open(exe, "rb") as f:
        exe_bytes = f.read()
    zip_name = "velmorastine-%s-win32.zip" % version_text
    entries = [
        ("velmorastine.exe", exe_bytes),
        ("README.txt", texts["README.txt"]),
        ("README-ja.txt", texts["README-ja.txt"]),
        ("FEED.txt", texts["FEED.txt"]),
        ("FEED-ja.txt", texts["FEED-ja.txt"]),
        ("keymap.txt", notepad_text(key_map_text(read(KEYTABLE)))),
        ("keymap.png", read(KEYMAP, "rb")),
        ("CHANGES.txt", texts["CHANGES.txt"]),
        ("LICENSE.txt", crlf(read("LICENSE"))),
    ]
    path = os.path.join(out_dir, zip_name)
    os.makedirs(out_dir, exist_ok=True)
    write_zip(path, entries, epoch)
    with open(path, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    # Two blanks: sha256sum's text mode, which -c reads.
    write(os.path.join(out_dir, "SHA256SUMS"), "%s  %s\n" % (sha256, zip_name))
    write(os.path.join(out_dir, "scoop", "velmorastine.json"),
          scoop_manifest(version_text, url, home, sha256))
    for name, text in winget_manifests(version_text, url, home, sha256).items():
        write(os.path.join(out_dir, "winget", name), text)
    print(path)


if __name__ == "__main__":
    main()
