"""The settings file in every awkward state the real exe may meet under
Wine, one row each: missing, read-only, in a folder that cannot be written,
a folder in its place, garbage, a byte-order mark, LF line ends, repeated
and differently cased names, odd value texts, wild timings, and executable
paths with spaces, of 250 characters, with a settings path of 259 and of
260 characters (MAX_PATH), and with a directory too long to keep. Each row starts the utility, throws one T20 dart and checks that it
polled, answers messages, sent the key the row calls for, ends with 0 on
WM_CLOSE, and what the file holds afterwards."""

import os
import re
import stat
import subprocess
import time
import unittest
from collections import namedtuple

import harness

T20 = harness.button_named("T20")
T20_DEFAULT = 190  # VK_OEM_PERIOD
SCRIPT = ('controller board "PC-DARTS 1" axes=2\n'
          "at 600 board press %d\n"
          "at 620 board release %d\n" % (T20, T20))

# One row: the file before (bytes, or None for none), what the folder
# needs beyond it, the key the dart sends, and what the file holds after.
#   prepare  None, "read-only", "dir-not-writable", "ini-is-dir"
#   folder   None, or the exe folder's shape below the work folder: "plain",
#            "spaces", "path-250", "ini-259", "ini-260", "dir-257"
#   after    "unchanged", "absent", "dir", or {key: value} that the file then
#            holds (names as written in it); "crlf" when LF ends become CRLF
#   hold     (min, max) ms between key-down and key-up, when the row says
Row = namedtuple("Row", "name ini vk after prepare folder hold note")
Row.__new__.__defaults__ = (None, None, None, "")


def keycode(value):
    return b"[KEYCODE]\r\nT20=" + value + b"\r\n"


def config(line):
    return b"[CONFIG]\r\n" + line + b"\r\n"


ROWS = [
    Row("no-ini", None, T20_DEFAULT, {"LoopTime": "100", "KeyOnTime": "10", "T20": "190"},
        note="a fresh file at the defaults"),
    Row("read-only", keycode(b"65"), 65, "unchanged", prepare="read-only",
        note="read, used, left as it is"),
    Row("dir-not-writable", None, T20_DEFAULT, "absent", prepare="dir-not-writable",
        folder="plain", note="the defaults; no file appears"),
    Row("ini-is-dir", None, T20_DEFAULT, "dir", prepare="ini-is-dir",
        note="the defaults; the folder stays"),
    Row("garbage", b"\x00\xff\x00garbage\x00\r\n\x01\x02[KEYCODE\x00]\r\nT20=65\x00\r\n",
        T20_DEFAULT, {"begins": b"\x01\x02[KEYCODE\r\nT20=65\r\n[CONFIG]\r\n"},
        note="NULs end their lines: no section of ours is read; the defaults follow"),
    Row("utf8-bom", b"\xef\xbb\xbf" + keycode(b"65"), 65, {"T20": "65"}, note="byte-order mark"),
    Row("lf-only", b"[KEYCODE]\n\nT20=65\n\nD20=76\n", 65, {"T20": "65", "crlf": True},
        note="LF line ends and blank lines"),
    Row("duplicates", b"[KEYCODE]\r\nT20=65\r\nT20=66\r\n[KEYCODE]\r\nT20=67\r\n", 65,
        {"T20": "65"}, note="the first of repeated keys and sections"),
    Row("comments", b"; darts keys\r\n[KEYCODE]\r\nT20=65 ; the letter A\r\n", 65,
        {"begins": b"; darts keys\r\n[KEYCODE]\r\nT20=65\r\n"},
        note="a comment line stays; text after a value goes"),
    Row("other-case", b"[keycode]\r\nt20=65\r\n", 65, {"t20": "65"}, note="names in lower case"),
    Row("blanks", keycode(b"  12"), 12, {"T20": "12"}, note="leading blanks"),
    Row("hex", keycode(b"0x10"), 16, {"T20": "16"}, note="0x: hexadecimal"),
    Row("plus", keycode(b"+5"), 5, {"T20": "5"}, note="a plus sign"),
    Row("trailing-letters", keycode(b"12abc"), 12, {"T20": "12"}, note="digits up to the letters"),
    Row("empty", keycode(b""), T20_DEFAULT, {"T20": "190"}, note="an empty value: the default"),
    Row("over-32-bits", keycode(b"99999999999"), 255, {"T20": "1215752191"},
        note="wraps at 2^32"),
    Row("below-least", keycode(b"-2147483649"), 255, {"T20": "2147483647"},
        note="wraps below -2^31"),
    Row("key-on-time-negative", config(b"KeyOnTime=-1"), T20_DEFAULT, {"KeyOnTime": "-1"},
        hold=(0, 200), note="held as the default 10 ms; the file keeps -1"),
    Row("key-on-time-5000", config(b"KeyOnTime=5000"), T20_DEFAULT, {"KeyOnTime": "5000"},
        hold=(990, 1300), note="held one second; the file keeps 5000"),
    # At the fixed pace, where LoopTime times the reads themselves.
    Row("loop-time-negative", config(b"LoopTime=-1\r\nReadOnArrival=0"), T20_DEFAULT,
        {"LoopTime": "-1"}, note="polled every 100 ms; the file keeps -1"),
    Row("throws-out-of-range", b"[LOG]\r\nThrows=2\r\n", T20_DEFAULT, {"Throws": "2"},
        note="the log's default, on; the file keeps 2, the start adds nothing to [LOG]"),
    Row("path-with-spaces", keycode(b"65"), 65, {"T20": "65"}, folder="spaces",
        note="spaces in the exe's path"),
    Row("path-250", keycode(b"65"), 65, {"T20": "65"}, folder="path-250",
        note="an exe path of 250 characters"),
    Row("ini-path-259", None, T20_DEFAULT, {"T20": "190"}, folder="ini-259",
        note="a settings path of 259 characters: the longest that is used"),
    Row("ini-path-260", None, T20_DEFAULT, "absent", folder="ini-260",
        note="a settings path of MAX_PATH: the defaults, no file of any name written"),
    Row("ini-path-260-existing", keycode(b"65"), T20_DEFAULT, "unchanged", folder="ini-260",
        note="a settings path of MAX_PATH: the file there is neither read nor written"),
    Row("dir-257", keycode(b"65"), T20_DEFAULT, "unchanged", folder="dir-257",
        note="a directory too long to keep: the defaults, no file read or written"),
]


def windows_length(path):
    return len(harness.windows_path(path))


def exe_folder(top, shape):
    """The exe's folder below top for a row's folder shape."""
    if shape == "plain":
        return os.path.join(top, "app")
    if shape == "spaces":
        return os.path.join(top, "Program Files", "velmorastine dart board")
    base = windows_length(top) + 1  # and the separator
    if shape == "path-250":
        # Z:\...\<name>\velmorastine.exe, 250 characters in all.
        return os.path.join(top, "p" * (250 - base - len("\\velmorastine.exe")))
    if shape in ("ini-259", "ini-260"):
        # Z:\...\<name>\<name>\velmorastine.ini, 259 or 260 characters.
        want = int(shape[4:]) - base - len("\\") - len(harness.INI_NAME)
        return os.path.join(top, "i" * (want - 120), "j" * 119)
    if shape == "dir-257":
        # A directory of 260 bytes after the drive: over the 256 that fit.
        want = 260 - (windows_length(top) - 2) - 1
        return os.path.join(top, "d" * (want - 120), "e" * 119)
    raise ValueError(shape)


def key_values(text):
    """{key: value} of every key line, first of each name."""
    values = {}
    for line in re.split(r"\r\n|\n|\r", text):
        key, eq, value = line.partition("=")
        if eq and key.strip() not in values:
            values[key.strip()] = value.strip()
    return values


def windows_ini():
    """Where a bare "velmorastine.ini" would land: the Windows directory."""
    return os.path.join(os.environ.get("WINEPREFIX", ""), "drive_c", "windows", harness.INI_NAME)


def set_immutable(path, on):
    """chattr +i (or -i) on path; False when the filesystem refuses it."""
    try:
        done = subprocess.run(["chattr", "+i" if on else "-i", path], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=30)
    except (OSError, subprocess.TimeoutExpired):
        return False
    return done.returncode == 0


def setUpModule():
    harness.require_tools()


class SettingsFaultMatrix(unittest.TestCase):

    def test_each_file_condition(self):
        outcomes = []
        for row in ROWS:
            with self.subTest(row.name):
                outcomes.append((row.name, self.run_row(row)))
        print("\nsettings-file matrix:")
        for name, outcome in outcomes:
            print("  %-22s %s" % (name, outcome))

    def run_row(self, row):
        # Root writes through any mode bits, and Wine does not look at them
        # for root either: root makes the file or the folder immutable.
        immutable = row.prepare in ("read-only", "dir-not-writable") and os.geteuid() == 0
        name = "faults-" + row.name
        top = os.path.join(harness.BUILD_DIR, "e2e-work", name)
        folder = exe_folder(top, row.folder) if row.folder else None
        if os.path.exists(windows_ini()):
            os.remove(windows_ini())
        u = harness.Utility(name, script=SCRIPT, ini=row.ini, keys=True, folder=folder)
        self.addCleanup(u.__exit__)
        if row.folder in ("ini-259", "ini-260"):
            self.assertEqual(windows_length(u.ini), int(row.folder[4:]))
        before_files = set(os.listdir(u.folder))
        locked = u.ini if row.prepare == "read-only" else u.folder
        if row.prepare == "read-only":
            os.chmod(u.ini, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        elif row.prepare == "ini-is-dir":
            os.mkdir(u.ini)
        before = u.ini_bytes() if row.ini is not None else None
        if row.prepare == "dir-not-writable":
            os.chmod(u.folder, stat.S_IRUSR | stat.S_IXUSR)
        if immutable:
            if not set_immutable(locked, True):
                os.chmod(u.folder, stat.S_IRWXU)
                self.skipTest("%s: chattr +i is refused on this filesystem" % row.name)
            self.addCleanup(set_immutable, locked, False)
        try:
            u.start()
            u.wait_for_setup()
            u.sleep_until(2000 if row.hold else 1000)
            self.assertTrue(harness.answers_messages(), "the window does not answer WM_NULL")
            self.assertEqual(u.close(), 0)
        finally:
            if immutable:
                set_immutable(locked, False)
            os.chmod(u.folder, stat.S_IRWXU)
        time.sleep(0.2)
        u.stop_keyrec()

        keys = [(k.down, k.vk) for k in u.keys()]
        timing = ""
        if row.vk is not None:
            self.assertEqual(keys, [(True, row.vk), (False, row.vk)])
        if row.hold:
            ticks = [k.tick for k in u.keys()]
            held = ticks[1] - ticks[0]
            self.assertGreaterEqual(held, row.hold[0])
            self.assertLessEqual(held, row.hold[1])
            timing = ", held %d ms" % held
        if row.name == "loop-time-negative":
            reads = [l.tick for l in u.trace() if l.device == "board" and harness.is_read(l)]
            gaps = sorted(b - a for a, b in zip(reads, reads[1:]))
            self.assertGreaterEqual(gaps[len(gaps) // 2], 95, "polls follow a 100 ms pace")
            timing = ", polls %d ms apart" % gaps[len(gaps) // 2]

        after = self.check_file(row, u, before)
        if row.folder in ("ini-259", "ini-260"):
            # The settings file, or nothing: no file of some mangled name.
            made = set(os.listdir(u.folder)) - before_files
            self.assertEqual(made, {harness.INI_NAME} if row.folder == "ini-259" else set())
        self.assertFalse(os.path.exists(windows_ini()), "a file landed in the Windows directory")
        sent = ",".join(str(vk) for down, vk in keys if down) or "none"
        return "key %s%s; file %s" % (sent, timing, after)

    def check_file(self, row, u, before):
        if row.after == "unchanged":
            self.assertEqual(u.ini_bytes(), before)
            return "unchanged"
        if row.after == "absent":
            self.assertFalse(os.path.exists(u.ini))
            return "absent"
        if row.after == "dir":
            self.assertTrue(os.path.isdir(u.ini))
            return "still a folder"
        text = u.ini_bytes().decode("latin-1")
        values = key_values(text)
        for key, value in row.after.items():
            if key == "begins":
                self.assertEqual(u.ini_bytes()[:len(value)], value)
                continue
            if key == "crlf":
                self.assertNotIn("\n", text.replace("\r\n", ""), "LF ends become CRLF")
                self.assertNotIn("\r\n\r\n", text, "blank lines are dropped")
                continue
            self.assertEqual(values.get(key), value, key)
        # Every key of ours is there, whatever the file held before.
        for key in ("LoopTime", "KeyOnTime", "SI20", "SO9", "Button127"):
            self.assertIn(key, values)
        return "%d bytes, T20=%s" % (len(text), values.get("T20", values.get("t20")))


if __name__ == "__main__":
    unittest.main()
