"""Key names in the settings file, under Wine with the scripted board and
the key recorder: a value that names a key sends that key and stays in the
file as written, in any letter case; a name no key has keeps the segment's
built-in key and says so in the debug output; numbers are read and written
back as always; a code of 0 makes no key call. Each dart is one line of the
debug output. A reload reads names the same way. And every name the key
table's list of keys (keymap.txt) shows, written as a value, sends its
code, and a dart's line names the key by that same name."""

import os
import re
import sys
import time
import unittest

import harness
from test_settings import sections

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import make_dist  # noqa: E402  (keymap.txt as the release makes it)

WM_COMMAND = 0x0111
IDM_RELOAD_SETTINGS = 40004

BEFORE = ("[CONFIG]\r\nLoopTime=20\r\n[KEYCODE]\r\n"
          "T20=Num 5\r\nD20=f8\r\nSI20=pGuP\r\nT19=Foo\r\nT12=0\r\nSO20=65\r\nD12=0x41\r\n"
          "T14=digit 7\r\nD05=Backslash\r\n")
# Darts, in script order: (button, ini key, virtual key sent or None).
DARTS = [
    (24, "T20", 101),   # Num 5
    (16, "D20", 119),   # F8
    (0, "SI20", 33),    # PgUp
    (29, "T19", 117),   # Foo names no key: the built-in F6
    (25, "T12", None),  # 0: no key
    (8, "SO20", 65),    # a number, as always
    (17, "D12", 65),    # 0x41, written back as 65
    (26, "T14", 55),    # the digit key 7
    (74, "D05", 220),   # the backslash key by the board window's word for it
]
RELOAD_AT = 3000
AFTER_RELOAD = (24, "T20", 66)  # T20=b by then
SCRIPT = 'controller board "PC-DARTS 1" axes=2\n' + "".join(
    "at %d board press %d\nat %d board release %d\n" % (600 + 200 * i, b, 640 + 200 * i, b)
    for i, (b, _, _) in enumerate(DARTS)) + (
    "at %d board press %d\nat %d board release %d\n"
    % (RELOAD_AT + 2500, AFTER_RELOAD[0], RELOAD_AT + 2540, AFTER_RELOAD[0]))


def setUpModule():
    harness.require_tools(trayctl=True)


class KeyNamesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with harness.Utility("key-names", script=SCRIPT, ini=BEFORE, keys=True) as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(RELOAD_AT - 500)
            cls.first_file = u.ini_bytes().decode("ascii")
            with open(u.ini, "wb") as f:
                f.write(cls.first_file.replace("T20=Num 5", "T20=b").encode("ascii"))
            u.sleep_until(RELOAD_AT)
            # trayctl, a Wine program of its own, may take a second or more
            # to start on a busy machine: the dart after the reload waits.
            cls.reload = harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)
            u.sleep_until(RELOAD_AT + 3200)
            cls.code = u.close()
            time.sleep(0.2)
            u.stop_keyrec()
            cls.keys = [(k.down, k.vk) for k in u.keys()]
            cls.lines = [l for l in u.debug_lines() if "->" in l or "names no key" in l]
            cls.last_file = u.ini_bytes().decode("ascii")

    def test_each_dart_sends_its_named_key_and_a_code_of_0_nothing(self):
        self.assertEqual(self.code, 0)
        self.assertEqual(self.reload[0], 0, "the reload was asked for")
        sent = [vk for _, _, vk in DARTS if vk is not None] + [AFTER_RELOAD[2]]
        self.assertEqual(self.keys, [(down, vk) for vk in sent for down in (True, False)],
                         "no event at all for T12's 0")

    def test_names_stay_as_written_and_numbers_are_written_back(self):
        [config, keycode] = sections(self.first_file)
        values = dict(keycode[1])
        self.assertEqual(config, ("CONFIG", [("LoopTime", "20"), ("KeyOnTime", "10")]))
        rows = [
            # key, value in the file after the start, note
            ("T20", "Num 5", "a known name, as written"),
            ("D20", "f8", "in small letters"),
            ("SI20", "pGuP", "in mixed case"),
            ("T19", "Foo", "a name no key has stays too"),
            ("T14", "digit 7", "the digit key's name"),
            ("D05", "Backslash", "the board window's word, a name the file takes"),
            ("T12", "0", "zero, a number"),
            ("SO20", "65", "a number"),
            ("D12", "65", "a number in another form, rewritten plain"),
            ("SO19", "110", "a missing key, added at its default"),
        ]
        for key, value, note in rows:
            with self.subTest(note):
                self.assertEqual(values.get(key), value)
        self.assertEqual(len(keycode[1]), 128, "every key, once")
        self.assertEqual([k for k, _ in keycode[1][:9]],
                         ["T20", "D20", "SI20", "T19", "T12", "SO20", "D12", "T14", "D05"],
                         "the keys that were there stay where they stood")
        self.assertIn("T20=b\r\n", self.last_file, "the reload leaves the new name alone")

    def test_the_debug_output_tells_each_dart_and_the_name_no_key_has(self):
        unknown = "velmorastine: T19=Foo names no key; T19 keeps its built-in F6 (117)"
        darts = [
            "velmorastine: T20 -> Num 5 (101) [KEYCODE]",
            "velmorastine: D20 -> F8 (119) [KEYCODE]",
            "velmorastine: SI20 -> PgUp (33) [KEYCODE]",
            "velmorastine: T19 -> F6 (117)",  # Foo gives nothing: the built-in key
            "velmorastine: T12 -> no key (0) [KEYCODE]",
            "velmorastine: SO20 -> A (65) [KEYCODE]",
            "velmorastine: D12 -> A (65) [KEYCODE]",
            "velmorastine: T14 -> Digit 7 (55) [KEYCODE]",
            "velmorastine: D05 -> \\\\ (220) [KEYCODE]",  # the debug channel escapes it
        ]
        # Told at start-up, and again by the reload, which reads the file anew.
        self.assertEqual(self.lines, [unknown] + darts + [unknown, "velmorastine: T20 -> B (66) [KEYCODE]"])



def listed_keys():
    """(code, name) of every key in keymap.txt's list of keys, as the
    release makes it from docs/keymap.md."""
    with open(os.path.join(REPO, "docs", "keymap.md"), encoding="utf-8") as f:
        markdown = f.read()
    lines = make_dist.key_map_text(markdown).splitlines()
    header = lines.index("code  key")
    keys = []
    for line in lines[header + 1:]:
        if not line.strip():
            break
        code, name = line.split(None, 1)
        keys.append((int(code), name.strip()))
    return keys, make_dist.markdown_rows(markdown, "Settings keys")


# The buttons a dart may fire at once: every one the board reports but the
# held-repeat buttons, which fire late and again.
HELD_REPEAT = (84, 85, 86)
FIRED = [b for b in range(100) if b not in HELD_REPEAT]
# The lock keys go twice, so that the session's locks end as they began.
LOCKS = ("Caps Lock", "Num Lock", "Scroll Lock")
EVERY_MS = 45
FIRST_MS = 600


class EveryListedNameTest(unittest.TestCase):
    """Two files of names, one per button: the first read at start, the
    second at a reload; a dart at each button in turn."""

    @classmethod
    def setUpClass(cls):
        keys, settings_keys = listed_keys()
        ini_key = {int(row[2]): row[0] for row in settings_keys}
        names = [name for _, name in keys] + list(LOCKS)
        cls.code_of = dict((name, code) for code, name in keys)
        cls.batches = [names[:len(FIRED)], names[len(FIRED):]]
        cls.listed = keys
        files = []
        for batch in cls.batches:
            files.append("[CONFIG]\r\nLoopTime=20\r\nKeyOnTime=5\r\n[KEYCODE]\r\n" + "".join(
                "%s=%s\r\n" % (ini_key[b], name) for b, name in zip(FIRED, batch)))
        # The reload goes through trayctl, a Wine program of its own, which
        # may take a second or more to start on a busy machine.
        second_at = FIRST_MS + len(cls.batches[0]) * EVERY_MS + 2700
        reload_at = second_at - 2000
        script = ['controller board "PC-DARTS 1" axes=2']
        for start, batch in ((FIRST_MS, cls.batches[0]), (second_at, cls.batches[1])):
            for i, b in enumerate(FIRED[:len(batch)]):
                at = start + i * EVERY_MS
                script += ["at %d board press %d" % (at, b), "at %d board release %d" % (at + 15, b)]
        cls.darts = [(ini_key[b], name) for batch in cls.batches for b, name in zip(FIRED, batch)]
        with harness.Utility("key-names-listed", script="\n".join(script) + "\n", ini=files[0],
                             keys=True) as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(reload_at)
            cls.first_file = u.ini_bytes().decode("utf-8")
            with open(u.ini, "wb") as f:
                f.write(files[1].encode("utf-8"))
            cls.reload = harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)
            u.sleep_until(second_at + len(cls.batches[1]) * EVERY_MS + 800)
            cls.code = u.close()
            time.sleep(0.2)
            u.stop_keyrec()
            cls.keys = [(k.down, k.vk) for k in u.keys()]
            # Wine's trace writes a backslash doubled.
            cls.lines = [l.replace("\\\\", "\\") for l in u.debug_lines()
                         if " -> " in l or "names no key" in l]

    def test_the_list_holds_every_key_once_by_a_name_that_reads_as_no_number(self):
        names = [name for _, name in self.listed]
        self.assertGreater(len(names), 130)
        self.assertEqual(len(set(n.lower() for n in names)), len(names))
        self.assertEqual(len(set(code for code, _ in self.listed)), len(names))
        for name in names:
            self.assertIsNone(re.match(r"\s*[-+0-9]", name), name)

    def test_every_listed_name_sends_its_code(self):
        self.assertEqual(self.code, 0)
        self.assertEqual(self.reload[0], 0)
        sent = [self.code_of[name] for _, name in self.darts]
        self.assertEqual([vk for down, vk in self.keys if down], sent)
        self.assertEqual(self.keys, [(down, vk) for vk in sent for down in (True, False)])

    def test_each_darts_line_names_its_key_by_the_listed_name(self):
        self.assertEqual(self.lines, ["velmorastine: %s -> %s (%d) [KEYCODE]"
                                      % (key, name, self.code_of[name])
                                      for key, name in self.darts])

    def test_the_names_stay_in_the_file_as_written(self):
        [_, keycode] = sections(self.first_file)
        values = dict(keycode[1])
        for key, name in self.darts[:len(self.batches[0])]:
            self.assertEqual(values.get(key), name)


if __name__ == "__main__":
    unittest.main()
