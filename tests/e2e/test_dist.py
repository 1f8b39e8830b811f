"""The release of make dist: what the zip holds, byte for byte the same
from a copy of the sources built in another folder; its checksums and the
Scoop and winget manifests beside it; and the exe unpacked from it into a
fresh folder, run under Wine with the scripted board: a dart becomes a key,
the settings file appears beside the exe, and nothing is written anywhere
else. Laid out as Scoop lays it, the settings stay in Scoop's persisted
file and "Start with Windows" names the exe through Scoop's current
folder."""

import hashlib
import json
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import time
import unittest
import zipfile

import yaml

import harness
from test_resources import RT_STRING, RT_VERSION, read_resources, version_node

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import make_dist  # noqa: E402  (the release's own names and time stamp)

VK_OEM_PERIOD = 190  # T20's default key
T20 = harness.button_named("T20")
WM_COMMAND = 0x0111
IDM_START_WITH_WINDOWS = 40007
RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
ENTRIES = ["velmorastine.exe", "README.txt", "README-ja.txt", "FEED.txt", "FEED-ja.txt",
           "keymap.txt", "keymap.png", "CHANGES.txt", "LICENSE.txt"]
# What make dist's caller may have set, left out so that each run says its own.
DIST_VARIABLES = ("DIST_URL", "DIST_HOMEPAGE", "SOURCE_DATE_EPOCH")


def setUpModule():
    harness.require_tools()


def file_version(exe):
    """The version block's file version, as 0.90.0.1."""
    [block] = [d for (kind, _, _), d in read_resources(exe).items() if kind == RT_VERSION]
    (_, fixed, _, _), _ = version_node(block)
    high, low = struct.unpack_from("<II", fixed, 8)
    return "%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)


def files_under(root):
    """{path: (size, mtime)} of every file under root."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            try:
                info = os.stat(path)
            except FileNotFoundError:
                continue
            found[path] = (info.st_size, info.st_mtime_ns)
    return found


def make_dist_env(**values):
    env = {k: v for k, v in os.environ.items() if k not in DIST_VARIABLES}
    env.update(values)
    return env


def run_make_dist(out, **values):
    """make_dist.py on the test tree into a fresh out; (exit code, output)."""
    shutil.rmtree(out, ignore_errors=True)
    done = subprocess.run([sys.executable, os.path.join(REPO, "scripts", "make_dist.py"),
                           harness.BUILD_DIR, out], env=make_dist_env(**values),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace").strip()


def files_in(root):
    """{path under root: bytes} of every file under root."""
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def notepad_lines(data):
    """The lines of a text made for Notepad, which must be UTF-8 with a
    byte-order mark and CRLF line ends."""
    assert data.startswith(b"\xef\xbb\xbf"), "UTF-8 with a byte-order mark"
    assert data.count(b"\n") == data.count(b"\r\n"), "every line ends in CRLF"
    return data[3:].decode("utf-8").split("\r\n")


def japanese_menu_items():
    """The tray menu's Japanese items as the resource script writes them."""
    with open(os.path.join(REPO, "res", "velmorastine.rc"), encoding="utf-8") as f:
        script = f.read()
    japanese = script[script.index("LANGUAGE LANG_JAPANESE"):script.index("LANGUAGE LANG_ENGLISH")]
    menu = japanese[japanese.index("IDR_TRAYMENU MENU"):]
    menu = menu[:menu.index("\nEND")]
    return re.findall(r'MENUITEM "([^"]+)"', menu)


class DistTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Unset, as make dist sees them from a plain shell: the placeholder
        # addresses and the last commit's time.
        cls.out = os.path.join(harness.BUILD_DIR, "e2e-work", "dist")
        code, said = run_make_dist(cls.out)
        if code != 0:
            raise AssertionError("make_dist.py failed: %s" % said)
        cls.zip_path = said
        cls.epoch = make_dist.source_date_epoch()
        cls.version = file_version(harness.EXE)
        with zipfile.ZipFile(cls.zip_path) as z:
            cls.infos = z.infolist()
            cls.contents = {name: z.read(name) for name in z.namelist()}
        with open(cls.zip_path, "rb") as f:
            cls.zip_sha256 = sha256(f.read())

    def test_contents(self):
        self.assertEqual([i.filename for i in self.infos], ENTRIES, "these, in this order")
        with open(harness.EXE, "rb") as f:
            self.assertEqual(self.contents["velmorastine.exe"], f.read(), "the built exe")
        with open(os.path.join(REPO, "LICENSE"), "rb") as f:
            self.assertEqual(self.contents["LICENSE.txt"], f.read().replace(b"\n", b"\r\n"))
        with open(os.path.join(REPO, "docs", "keymap.png"), "rb") as f:
            self.assertEqual(self.contents["keymap.png"], f.read())

    def test_every_entry_is_a_regular_file_readable_by_all_made_at_the_commit(self):
        # DOS time stamps keep even seconds.
        made = list(time.gmtime(self.epoch)[:6])
        made[5] -= made[5] % 2
        for info in self.infos:
            with self.subTest(info.filename):
                self.assertEqual(info.create_system, 3, "made on Unix, whose modes it holds")
                self.assertEqual(stat.filemode(info.external_attr >> 16), "-rw-r--r--")
                self.assertEqual(list(info.date_time), made, "SOURCE_DATE_EPOCH's time, UTC")

    def test_keymap_is_plain_text_with_aligned_columns_by_segment(self):
        text = self.contents["keymap.txt"]
        self.assertTrue(text.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "every line ends in CRLF")
        lines = text[3:].decode("utf-8").split("\r\n")
        self.assertFalse([l for l in lines if l.startswith("|") or "|--" in l], "no pipe table")
        self.assertFalse([l for l in lines if "``" in l or re.search(r"`\w", l)], "no code marks")
        self.assertFalse([l for l in lines if l.startswith("#")], "no Markdown heading")
        header = next(i for i, l in enumerate(lines) if l.startswith("segment "))
        rows = [l for l in lines[header + 1:] if re.match(r"(single|double|triple|[A-Z]+ button|no "
                                                          r"segment|never)", l)]
        segments = [re.match(r"(.+?)  +\S", r).group(1) for r in rows]
        numbers = ["%s %d" % (ring, n) for n in range(1, 21)
                   for ring in ("single inner", "triple", "single outer", "double")]
        self.assertEqual(segments[:82], numbers + ["single bull", "double bull"],
                         "the numbers 1 to 20 with their four segments, then the bulls")
        self.assertEqual(segments[82:85], ["UP button", "DOWN button", "ENTER button"])
        self.assertEqual(len(rows), 128, "every settings key once")
        starts = {tuple(m.start() for m in re.finditer(r"(?<=  )\S", lines[header]))}
        for row in rows:
            # Each column starts where the header's does.
            starts.add(tuple(m.start() for m in re.finditer(r"(?<=  )\S", row))[:4])
        self.assertEqual(len(starts), 1, "aligned columns")
        self.assertIn("double 20                 D20           16      76            L", lines)
        self.assertIn("190   .", lines, "the keys and their codes")

    def test_the_name_carries_the_version_of_the_version_block(self):
        self.assertEqual(os.path.basename(self.zip_path),
                         "velmorastine-%s-win32.zip" % file_version(harness.EXE))

    def test_one_version_everywhere(self):
        # The board window's title, the version block's strings, the zip,
        # the manifests and CHANGES.txt name the one version.
        resources = read_resources(harness.EXE)
        for language in (0x411, 0x409):
            with self.subTest(language=hex(language)):
                block = resources[(RT_STRING, 200 // 16 + 1, language)]
                at = 0
                for _ in range(200 % 16):
                    (length,) = struct.unpack_from("<H", block, at)
                    at += 2 + 2 * length
                (length,) = struct.unpack_from("<H", block, at)
                title = block[at + 2:at + 2 + 2 * length].decode("utf-16-le")
                self.assertIn("velmorastine %s " % self.version, title)
        (_, _, _, children), _ = version_node(resources[(RT_VERSION, 1, 0x411)])
        tables = {node[0]: node for node in children}["StringFileInfo"][3]
        strings = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in tables[0][3]}
        self.assertEqual((strings["FileVersion"], strings["ProductVersion"]),
                         (self.version, self.version))
        with open(os.path.join(self.out, "scoop", "velmorastine.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["version"], self.version)
        self.assertIn("\n%s\n" % self.version,
                      "\n".join(notepad_lines(self.contents["CHANGES.txt"])) + "\n")

    def test_the_guides_are_short_plain_text_for_players(self):
        # Nothing for developers: how it is built and tested, or where its
        # files lie in the repository.
        developer_words = (r"\bmake\b", r"\bcmake\b", r"\btests?/", r"\btest_", r"\be2e\b",
                           r"end-to-end", r"\brepository\b", r"\bdocs/", r"\bbuild/", r"\.py\b",
                           r"\bscripts/", r"GoogleTest", r"\bunit test", r"MAX_PATH", r"\bNUL\b",
                           r"profile API", r"\b514\b", r"32 bits", r"@[A-Z]+@")
        headings = {}
        for name in ("README.txt", "README-ja.txt", "FEED.txt", "FEED-ja.txt"):
            with self.subTest(name):
                lines = notepad_lines(self.contents[name])
                text = "\r\n".join(lines)
                self.assertLessEqual(len(lines), 150, "a short guide")
                for markup, note in (("<!--", "no comment"), ("```", "no code fence"),
                                     ("## ", "no Markdown heading"), ("](", "no link markup"),
                                     ("**", "no emphasis marks")):
                    self.assertNotIn(markup, text, note)
                for word in developer_words:
                    self.assertIsNone(re.search(word, text, re.I), word)
                # A heading is a line underlined with - to its width.
                headings[name] = [l for l, under in zip(lines, lines[1:])
                                  if under and set(under) == {"-"}]
        for english in ("README.txt", "FEED.txt"):
            japanese = english.replace(".txt", "-ja.txt")
            self.assertEqual(len(headings[english]), len(headings[japanese]),
                             "the Japanese page has the English page's sections: %r" % headings)

    def test_the_feeds_page_tells_how_to_turn_it_on_what_it_sends_and_its_safety(self):
        for name in ("FEED.txt", "FEED-ja.txt"):
            text = "\n".join(notepad_lines(self.contents[name]))
            for what in ("    [FEED]\n    Port=3180", "http://127.0.0.1:3180/api/state",
                         "ws://127.0.0.1:3180/api/events", "Takeout finished",
                         '"name":"T20"', "Origins=https://my-overlay.example"):
                with self.subTest(name=name, what=what):
                    self.assertIn(what, text)

    def test_readme_tells_the_first_check_the_menu_the_window_maps_and_troubles(self):
        text = "\n".join(notepad_lines(self.contents["README.txt"]))
        rows = [
            # what the player reads, note
            ("velmorastine %s\n====" % self.version, "the title, with the version, underlined"),
            ("The first check\n---------------\n", "a section, underlined"),
            ("start velmorastine.exe", "the first check starts it"),
            ('Open Notepad and throw a dart at the double 20', "in Notepad, at D20"),
            ('An "l" appears', "D20's L, typed small"),
            ("certutil -hashfile velmorastine-%s-win32.zip SHA256" % self.version,
             "checking the download with certutil"),
            ("Get-FileHash velmorastine-%s-win32.zip" % self.version, "or with PowerShell"),
            ("SHA256SUMS", "where the hash to compare is"),
            ('"current" folder', "Start with Windows under Scoop"),
            ("The icon and its menu\n", "the icon and its menu"),
            ('"Show board"', "the menu's first item"),
            ('"Start with Windows"', "a menu item"),
            ('"Reload settings"', "a menu item"),
            ("The board window\n", "the board window"),
            ("not sent: the board window is in front", "a dart while it is in front"),
            ("Game maps\n", "game maps in short"),
            ("    [DartsGame.exe]\n    ; DartsGame wants", "with one example, indented"),
            ("Troubleshooting\n", "troubleshooting"),
            ("KeyOnTime", "a game that misses darts"),
            ("Run as administrator", "a game run as administrator"),
            ("New versions: %s" % make_dist.PLACEHOLDER_URL, "where releases live"),
        ]
        # A phrase may be broken over two lines anywhere; a row with a line
        # end in it asks for that layout.
        flat = " ".join(text.split())
        for what, note in rows:
            with self.subTest(note):
                self.assertTrue(what in text or what in flat, "%r not in the guide" % what)

    def test_readme_ja_is_the_guide_in_japanese_with_the_menus_own_words(self):
        text = "\n".join(notepad_lines(self.contents["README-ja.txt"]))
        items = japanese_menu_items()
        self.assertEqual(len(items), 6, items)
        for item in items:
            with self.subTest(item):
                self.assertIn("「%s」" % item, text, "the menu item as the menu writes it")
        for what in ("certutil -hashfile velmorastine-%s-win32.zip SHA256" % self.version,
                     "Get-FileHash", "[DartsGame.exe]", "KeyOnTime", "velmorastine: no dartboard",
                     "未送信：ボードウィンドウが前面にあります", "すべてのプログラム [KEYCODE]"):
            with self.subTest(what):
                self.assertIn(what, text)

    def test_changes_lists_each_version_newest_first(self):
        lines = notepad_lines(self.contents["CHANGES.txt"])
        versions = [l for l, under in zip(lines, lines[1:])
                    if re.fullmatch(r"\d+(\.\d+)+", l) and under == "-" * len(l)]
        self.assertTrue(versions, "a section per version")
        self.assertEqual(versions[0], self.version, "the newest first: this exe's")
        numbers = [tuple(int(n) for n in v.split(".")) for v in versions]
        self.assertEqual(numbers, sorted(numbers, reverse=True), "newest first")
        with open(os.path.join(REPO, "CHANGELOG.md"), encoding="utf-8") as f:
            self.assertIn("\n## %s\n" % self.version, f.read(), "made from CHANGELOG.md")

    def test_sha256sums_is_what_sha256sum_checks(self):
        with open(os.path.join(self.out, "SHA256SUMS"), encoding="ascii") as f:
            self.assertEqual(f.read(), "%s  %s\n" % (self.zip_sha256, os.path.basename(self.zip_path)))
        done = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=self.out,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertEqual((done.returncode, done.stdout.decode().strip()),
                         (0, "%s: OK" % os.path.basename(self.zip_path)))

    def scoop(self, out):
        with open(os.path.join(out, "scoop", "velmorastine.json"), encoding="utf-8") as f:
            return json.load(f)

    def winget(self, out):
        """{ManifestType: manifest} of the winget folder, each checked to be
        named as winget's three-file form names it."""
        folder = os.path.join(out, "winget")
        manifests = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                manifest = yaml.safe_load(f)
            manifests[manifest["ManifestType"]] = manifest
            suffix = {"version": "", "installer": ".installer",
                      "defaultLocale": ".locale.%s" % manifest.get("PackageLocale")}
            self.assertEqual(name, "%s%s.yaml" % (manifest["PackageIdentifier"],
                                                 suffix[manifest["ManifestType"]]))
        self.assertEqual(sorted(manifests), ["defaultLocale", "installer", "version"])
        return manifests

    def test_scoop_manifest_has_every_field_with_this_version_and_hash(self):
        manifest = self.scoop(self.out)
        zip_name = os.path.basename(self.zip_path)
        url = "%s/%s" % (make_dist.PLACEHOLDER_URL, zip_name)
        rows = [
            # field, value, note
            ("version", self.version, "the exe's version block"),
            ("description", make_dist.DESCRIPTION, "one line"),
            ("homepage", make_dist.PLACEHOLDER_URL, "DIST_URL unset: the placeholder"),
            ("license", "MIT", "the licence"),
            ("url", url, "the zip"),
            ("hash", self.zip_sha256, "the zip's SHA-256"),
            ("shortcuts", [["velmorastine.exe", "velmorastine"]], "in the Start menu"),
            ("persist", ["velmorastine.ini", "maps", "throws"],
             "the settings and the throw log survive an update"),
            ("checkver", {"url": make_dist.PLACEHOLDER_URL,
                          "regex": r"velmorastine-([\d.]+)-win32\.zip"}, "the releases' page"),
            ("autoupdate", {"url": url.replace(self.version, "$version")}, "the next zip"),
        ]
        for field, value, note in rows:
            with self.subTest(field, note=note):
                self.assertEqual(manifest.get(field), value)
        found = re.search(manifest["checkver"]["regex"], zip_name)
        self.assertEqual(found and found.group(1), self.version, "checkver reads the version")
        # A persisted file that does not exist yet would become a folder:
        # the empty settings file is made first.
        self.assertIn('New-Item "$dir\\velmorastine.ini" -ItemType File', manifest["pre_install"])

    def test_winget_manifests_have_every_required_field(self):
        manifests = self.winget(self.out)
        installer = manifests["installer"]
        [entry] = installer["Installers"]
        rows = [
            # manifest, field, value, note
            ("version", "DefaultLocale", "en-US", "the default locale's manifest is en-US"),
            ("defaultLocale", "PackageLocale", "en-US", "the default locale"),
            ("defaultLocale", "Publisher", "velmorastine", "who publishes it"),
            ("defaultLocale", "PackageName", "velmorastine", "its name"),
            ("defaultLocale", "License", "MIT", "the licence"),
            ("defaultLocale", "ShortDescription", make_dist.DESCRIPTION, "one line"),
            ("installer", "InstallerType", "zip", "a zip"),
            ("installer", "NestedInstallerType", "portable", "holding a portable exe"),
            ("installer", "NestedInstallerFiles",
             [{"RelativeFilePath": "velmorastine.exe", "PortableCommandAlias": "velmorastine"}],
             "the exe in the zip"),
        ]
        for kind in manifests:
            rows += [(kind, "PackageIdentifier", make_dist.PACKAGE_ID, "the same package"),
                     (kind, "PackageVersion", self.version, "the exe's version block"),
                     (kind, "ManifestType", kind, "its type"),
                     (kind, "ManifestVersion", "1.6.0", "schema 1.6.0")]
        for kind, field, value, note in rows:
            with self.subTest("%s %s" % (kind, field), note=note):
                self.assertEqual(manifests[kind].get(field), value)
        self.assertEqual(entry, {
            "Architecture": "x86",
            "InstallerUrl": "%s/%s" % (make_dist.PLACEHOLDER_URL, os.path.basename(self.zip_path)),
            "InstallerSha256": self.zip_sha256.upper()})
        # The identifier's form: two to eight parts of at most 32 characters.
        self.assertRegex(make_dist.PACKAGE_ID, r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}"
                                               r"(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$")

    def test_the_addresses_come_from_dist_url(self):
        rows = [
            # DIST_URL, DIST_HOMEPAGE, zip URL or error, release page, note
            ("https://dl.example.org/velmorastine/v{version}", "https://example.org/velmorastine",
             "https://dl.example.org/velmorastine/v%(v)s/velmorastine-%(v)s-win32.zip",
             "https://example.org/velmorastine", "a folder per version"),
            ("https://example.org/releases/", "",
             "https://example.org/releases/velmorastine-%(v)s-win32.zip",
             "https://example.org/releases/", "one folder, which lists them too"),
            ("https://dl.example.org/v{version}", "", "DIST_HOMEPAGE", None,
             "a folder per version needs a page that lists them"),
            ("ftp://example.org/velmorastine", "", "not an http or https address", None,
             "no address winget takes"),
        ]
        out = os.path.join(harness.BUILD_DIR, "e2e-work", "dist-url")
        for dist_url, homepage, zip_url, page, note in rows:
            with self.subTest(note):
                code, said = run_make_dist(out, DIST_URL=dist_url, DIST_HOMEPAGE=homepage)
                if page is None:
                    self.assertNotEqual(code, 0)
                    self.assertIn(zip_url, said, "says what is wrong")
                    continue
                self.assertEqual(code, 0, said)
                zip_url = zip_url % {"v": self.version}
                scoop, winget = self.scoop(out), self.winget(out)
                self.assertEqual([scoop["url"], scoop["homepage"], scoop["checkver"]["url"]],
                                 [zip_url, page, page])
                self.assertEqual(scoop["autoupdate"]["url"].replace("$version", self.version),
                                 zip_url)
                self.assertEqual(winget["installer"]["Installers"][0]["InstallerUrl"], zip_url)
                self.assertEqual(winget["defaultLocale"]["PackageUrl"], page)
                with zipfile.ZipFile(os.path.join(out, os.path.basename(self.zip_path))) as z:
                    self.assertIn("New versions: %s" % page, z.read("README.txt").decode("utf-8"))

    def test_a_copy_of_the_sources_elsewhere_makes_the_same_bytes(self):
        # A second checkout in another folder, made now with files of new
        # times, and make dist there in another time zone; only the time
        # stamp is handed over, as the copy has no history.
        elsewhere = os.path.join(harness.BUILD_DIR, "e2e-work", "dist-elsewhere", "checkout")
        shutil.rmtree(os.path.dirname(elsewhere), ignore_errors=True)
        shutil.copytree(REPO, elsewhere, copy_function=shutil.copyfile,
                        ignore=lambda folder, names: [n for n in names if folder == REPO and
                                                      n in ("build", "run", ".git")])
        env = make_dist_env(SOURCE_DATE_EPOCH=str(self.epoch), TZ="Asia/Tokyo")
        for name in ("MAKEFLAGS", "MAKELEVEL", "MFLAGS"):
            env.pop(name, None)
        started = time.monotonic()
        with open(os.path.join(os.path.dirname(elsewhere), "make-dist.log"), "wb") as log:
            done = subprocess.run(["make", "dist"], cwd=elsewhere, env=env, stdin=subprocess.DEVNULL,
                                  stdout=log, stderr=subprocess.STDOUT, timeout=1200)
        self.assertEqual(done.returncode, 0, "make dist in the copy: see %s" % log.name)
        print("dist: make dist in a copy of the sources took %.0f s" % (time.monotonic() - started))
        with open(harness.EXE, "rb") as f:
            exe = f.read()
        with open(os.path.join(elsewhere, "build", "win32", "velmorastine.exe"), "rb") as f:
            other_exe = f.read()
        here, there = files_in(self.out), files_in(os.path.join(elsewhere, "build", "dist"))
        print("dist: velmorastine.exe %s, the zip %s, in both builds"
              % (sha256(exe), self.zip_sha256) if (exe, here) == (other_exe, there) else
              "dist: the builds differ")
        self.assertEqual(sha256(other_exe), sha256(exe), "the exe, %s" % self.differences(
            harness.EXE, os.path.join(elsewhere, "build", "win32", "velmorastine.exe")))
        self.assertEqual(sorted(there), sorted(here), "the same files in build/dist")
        for name in here:
            with self.subTest(name):
                self.assertEqual(sha256(there[name]), sha256(here[name]), self.differences(
                    os.path.join(self.out, name), os.path.join(elsewhere, "build", "dist", name)))

    @staticmethod
    def differences(one, other):
        """Where two files differ, by diffoscope when there is one."""
        if not shutil.which("diffoscope"):
            return "(diffoscope shows where %s and %s differ)" % (one, other)
        done = subprocess.run(["diffoscope", "--text", "-", one, other], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=600)
        return done.stdout.decode("utf-8", "replace")[:4000]

    def test_unpacked_exe_runs_from_its_folder_and_writes_only_there(self):
        # Wine keeps its registry in files of the prefix's root, which its
        # server writes at will; what the exe sees as its disk is drive_c.
        drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        with harness.Utility("dist-run", keys=True, script="""
controller board "PC-DARTS 1" axes=2
at 600 board press %d
at 640 board release %d
""" % (T20, T20)) as u:
            # The exe from the zip, over the one the harness put there.
            with zipfile.ZipFile(self.zip_path) as z:
                z.extractall(u.folder)
            before = files_under(drive)
            u.start()
            u.wait_for_setup()
            u.sleep_until(1000)
            self.assertEqual(u.close(), 0)
            u.stop_keyrec()
            after = files_under(drive)

        self.assertEqual([(k.down, k.vk) for k in u.keys()],
                         [(True, VK_OEM_PERIOD), (False, VK_OEM_PERIOD)])
        self.assertTrue(os.path.isfile(os.path.join(u.folder, harness.INI_NAME)),
                        "the settings file beside the exe")
        # In the folder: the zip's files, the test board and its script and
        # trace, the key recorder's files, Wine's log, the settings file,
        # and the throw log's folder with the month's file.
        ours = {"dinput8.dll", "board.txt", "trace.txt", "keys.txt", "keyrec.stop", "wine.log",
                harness.INI_NAME, "throws"}
        self.assertEqual(set(os.listdir(u.folder)) - set(self.contents), ours)
        logged = os.listdir(os.path.join(u.folder, "throws"))
        self.assertEqual(len(logged), 1, logged)
        self.assertRegex(logged[0], r"^\d{4}-\d\d\.csv$")
        changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
        self.assertEqual(changed, [], "files written outside the folder")

    def run_key_value(self):
        """The Run key's "velmorastine" text, or None when there is none."""
        done = subprocess.run([harness.WINE, "reg", "query", RUN_KEY, "/v", "velmorastine"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        found = [l.split("REG_SZ", 1)[1].strip()
                 for l in done.stdout.decode("latin-1").splitlines() if "REG_SZ" in l]
        return found[0] if done.returncode == 0 and found else None

    def test_laid_out_as_scoop_lays_it_the_settings_and_the_logon_entry_outlast_updates(self):
        # Scoop unpacks the zip into apps\velmorastine\<version>, links
        # apps\velmorastine\current to it (a junction; a directory link under
        # Wine), and its Start menu shortcut starts the exe through current.
        # The manifest's pre_install makes an empty velmorastine.ini, which
        # persist moves to persist\velmorastine and hard-links back.
        root = os.path.join(harness.BUILD_DIR, "e2e-work", "dist-scoop", "scoop")
        app = os.path.join(root, "apps", "velmorastine")
        kept = os.path.join(root, "persist", "velmorastine")
        delete = [harness.WINE, "reg", "delete", RUN_KEY, "/v", "velmorastine", "/f"]
        subprocess.run(delete, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.addCleanup(subprocess.run, delete, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, timeout=60)
        with harness.Utility("dist-scoop", folder=os.path.join(app, self.version),
                             script='controller board "PC-DARTS 1" axes=2\n') as u:
            with zipfile.ZipFile(self.zip_path) as z:
                z.extractall(u.folder)
            os.symlink(self.version, os.path.join(app, "current"))
            os.makedirs(os.path.join(kept, "maps"))
            open(os.path.join(kept, harness.INI_NAME), "w").close()
            os.link(os.path.join(kept, harness.INI_NAME), u.ini)
            os.symlink(os.path.join(kept, "maps"), os.path.join(u.folder, "maps"))
            through_current = harness.windows_path(os.path.join(app, "current", "velmorastine.exe"))
            u.exe = through_current
            u.start()
            u.wait_for_setup()
            self.assertEqual(harness.trayctl("send", WM_COMMAND, IDM_START_WITH_WINDOWS, 0)[0], 0)
            entry = harness.wait_for(self.run_key_value, 10)
            self.assertEqual(u.close(), 0)

        self.assertEqual((entry or "").lower(), '"%s"' % through_current.lower(),
                         "the log-on entry names the exe through current, which updates keep")
        with open(os.path.join(kept, harness.INI_NAME), "rb") as f:
            written = f.read()
        self.assertIn(b"[KEYCODE]", written, "the start wrote every key into the persisted file")
        self.assertIn(b"T20=190", written)
        self.assertTrue(os.path.samefile(u.ini, os.path.join(kept, harness.INI_NAME)),
                        "the settings file beside the exe is still the persisted one")


if __name__ == "__main__":
    unittest.main()
