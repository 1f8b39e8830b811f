"""The release zip of make dist: what it holds, and the exe unpacked from it
into a fresh folder, run under Wine with the scripted board: a dart becomes
a key, the settings file appears beside the exe, and nothing is written
anywhere else."""

import os
import re
import struct
import subprocess
import sys
import unittest
import zipfile

import harness
from test_resources import RT_VERSION, read_resources, version_node

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
VK_OEM_PERIOD = 190  # T20's default key
T20 = 24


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


class DistTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        out = os.path.join(harness.BUILD_DIR, "e2e-work", "dist")
        made = subprocess.run([sys.executable, os.path.join(REPO, "scripts", "make_dist.py"),
                               harness.BUILD_DIR, out], check=True, stdout=subprocess.PIPE)
        cls.zip_path = made.stdout.decode().strip()
        with zipfile.ZipFile(cls.zip_path) as z:
            cls.contents = {name: z.read(name) for name in z.namelist()}

    def test_contents(self):
        self.assertEqual(set(self.contents), {"velmorastine.exe", "README.txt", "keymap.png",
                                              "keymap.txt", "LICENSE.txt"})
        with open(harness.EXE, "rb") as f:
            self.assertEqual(self.contents["velmorastine.exe"], f.read(), "the built exe")
        with open(os.path.join(REPO, "LICENSE"), "rb") as f:
            self.assertEqual(self.contents["LICENSE.txt"], f.read().replace(b"\n", b"\r\n"))
        with open(os.path.join(REPO, "docs", "keymap.png"), "rb") as f:
            self.assertEqual(self.contents["keymap.png"], f.read())

    def test_every_entry_is_readable_by_all(self):
        with zipfile.ZipFile(self.zip_path) as z:
            modes = {i.filename: oct(i.external_attr >> 16) for i in z.infolist()}
        self.assertEqual(modes, {name: "0o644" for name in self.contents})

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

    def test_readme_is_the_players_guide_as_plain_text(self):
        text = self.contents["README.txt"]
        self.assertTrue(text.startswith(b"\xef\xbb\xbf"), "UTF-8 with a byte-order mark")
        self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "every line ends in CRLF")
        text = text[3:].decode("utf-8")
        rows = [
            # what, present, note
            ("velmorastine\r\n============\r\n", True, "the title, underlined"),
            ("WINEDEBUG=+debugstr", True, "the guide's last section"),
            ("Player's guide\r\n--------------\r\n", True, "a section, underlined"),
            ("A first check\r\n", True, "the first check"),
            ('open Notepad and throw\r\na dart at the double 20', True, "in Notepad, at D20"),
            ('An "l" appears', True, "D20's L, typed small"),
            ("T20=A, D20=F8", True, "keys changed by name"),
            ("velmorastine: T20 -> . (190)", True, "a dart's debug line"),
            ("<!--", False, "no comment"),
            ("```", False, "no code fence"),
            ("## ", False, "no markdown heading"),
            ("](", False, "no link or picture markup"),
            ("\r\nBuilding and testing\r\n", False, "nothing after the guide"),
        ]
        for what, present, note in rows:
            with self.subTest(note):
                self.assertEqual(what in text, present)
        # Nothing for developers: how it is built and tested, or where its
        # files lie in the repository.
        for word in (r"\bmake\b", r"\bcmake\b", r"\btests?/", r"\btest_", r"\be2e\b",
                     r"end-to-end", r"\brepository\b", r"\bdocs/", r"\bbuild/", r"\.py\b",
                     r"\bscripts/", r"GoogleTest", r"\bunit test"):
            with self.subTest(word):
                self.assertIsNone(re.search(word, text, re.I), word)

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
        # trace, the key recorder's files, Wine's log, and the settings file.
        ours = {"dinput8.dll", "board.txt", "trace.txt", "keys.txt", "keyrec.stop", "wine.log",
                harness.INI_NAME}
        self.assertEqual(set(os.listdir(u.folder)) - set(self.contents), ours)
        changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
        self.assertEqual(changed, [], "files written outside the folder")


if __name__ == "__main__":
    unittest.main()
