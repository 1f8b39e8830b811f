"""The settings file as the real exe reads and writes it under Wine: a fresh
folder gets every key at its default, present values survive in signed
decimal, and a second instance leaves the file alone and shows the running
copy's board window."""

import os
import time
import unittest

import harness

REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
# The key table as docs/keymap.md lists it, one row a button in button
# order; a host test keeps that file what the utility's table makes.
KEY_MAP = os.path.join(REPO, "docs", "keymap.md")


def key_rows(path=KEY_MAP):
    """[(key name, default virtual-key code)] of the key map's settings keys."""
    rows = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("## Settings keys", 1)[1].split("\n## ", 1)[0].splitlines()
    for line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        # | `key` | segment | button | default code | key name |
        if len(cells) >= 4 and cells[0].startswith("`") and cells[2].isdigit():
            assert int(cells[2]) == len(rows), "keymap.md lists the buttons out of order"
            rows.append((cells[0].strip("`"), int(cells[3])))
    return rows


KEY_ROWS = key_rows()
assert len(KEY_ROWS) == 128

DEFAULT_CONFIG = [("LoopTime", "100"), ("KeyOnTime", "10")]
DEFAULT_KEYS = [(name, str(code)) for name, code in KEY_ROWS]


def sections(text):
    """The file as [(section, [(key, value), ...]), ...] in file order."""
    result = []
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            result.append((line[1:-1], []))
        elif result:
            key, _, value = line.partition("=")
            result[-1][1].append((key, value))
    return result


def completed(before, changes):
    """What a start makes of the file `before`: every key of ours, the
    present ones in place, the missing ones after them in write order, each
    value as `changes` says or at its default."""
    result = sections(before)
    for section, pairs in (("CONFIG", DEFAULT_CONFIG), ("KEYCODE", DEFAULT_KEYS)):
        if section not in dict(result):
            result.append((section, []))
        present = dict(result)[section]
        names = [k for k, _ in present]
        present.extend((k, v) for k, v in pairs if k not in names)
        present[:] = [(k, changes.get(k, v)) for k, v in present]
    return result


def setUpModule():
    harness.require_tools(keys=False, trayctl=True)


class SettingsFileTest(unittest.TestCase):

    def start(self, name, ini=None, script=None, keys=False):
        """Starts the exe and waits until it polls, so the file is written."""
        u = harness.Utility(name, script=script, ini=ini, keys=keys)
        self.addCleanup(u.__exit__)
        u.start()
        u.wait_for_setup()
        return u

    def read_ini(self, u):
        return u.ini_bytes().decode("ascii")

    def test_fresh_folder_gets_every_key_at_its_default_in_row_order(self):
        u = self.start("settings-fresh")
        self.assertEqual(sections(self.read_ini(u)),
                         [("CONFIG", DEFAULT_CONFIG), ("KEYCODE", DEFAULT_KEYS)])
        self.assertEqual(u.close(), 0)

    def test_present_values_survive_and_missing_keys_are_added(self):
        # (file before, the values it must then hold, note); keys already in
        # the file stay where they stand, the missing ones follow in row order.
        rows = [
            ("[CONFIG]\r\nLoopTime=250\r\n", {"LoopTime": "250"},
             "only LoopTime: 250 kept, the rest gained"),
            ("[KEYCODE]\r\nSO09=77\r\n", {"SO09": "77", "SO9": "33"},
             "two-digit SO09 is no key of ours: left alone, SO9 added"),
            ("[KEYCODE]\r\nT20=4294967295\r\n", {"T20": "-1"},
             "all 32 bits set come back as -1"),
        ]
        for i, (before, changes, note) in enumerate(rows):
            with self.subTest(note):
                u = self.start("settings-kept-%d" % i, ini=before)
                self.assertEqual(sections(self.read_ini(u)), completed(before, changes))
                self.assertEqual(u.close(), 0)

    def test_t20_321_stays_and_its_button_sends_its_low_byte(self):
        if harness.missing_tools():
            self.skipTest(harness.missing_tools())
        script = ('controller board "PC-DARTS 1" axes=2\n'
                  "at 600 board press 24\n"
                  "at 620 board release 24\n")
        u = self.start("settings-t20-321", ini="[KEYCODE]\r\nT20=321\r\n", script=script,
                       keys=True)
        self.assertEqual(sections(self.read_ini(u)),
                         completed("[KEYCODE]\r\nT20=321\r\n", {"T20": "321"}))
        u.sleep_until(1000)
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()
        # 321 is 0x141: the low byte 0x41 is the letter key A.
        self.assertEqual([(k.down, k.vk) for k in u.keys()], [(True, 65), (False, 65)])

    def test_second_instance_leaves_quickly_and_touches_nothing(self):
        u = self.start("settings-second", ini="[CONFIG]\r\nLoopTime=250\r\n")
        before = u.ini_bytes()
        self.assertEqual(harness.trayctl("board")[0], 1, "no board window yet")
        self.assertNotEqual(harness.trayctl("front"), (0, "window"),
                            "a start leaves the front where it is")
        started = time.monotonic()
        second = u.launch()
        code = second.wait(30)
        took = time.monotonic() - started
        self.assertEqual(harness.signed_exit_code(code), 0)
        self.assertLess(took, 2.0, "the second instance took %.2f s" % took)
        self.assertIsNone(u.start_up_box(timeout=0), "a second copy shows no box")
        self.assertEqual(u.ini_bytes(), before)
        # The first one shows its board window, as its menu item does.
        shown = harness.wait_for(lambda: " visible 1 " in harness.trayctl("board")[1], 20, 0.2)
        self.assertTrue(shown, "the running copy's board window shows: %r"
                        % (harness.trayctl("board"),))
        # The first one is still the one that runs, and ends normally.
        self.assertIsNone(u.process.poll())
        self.assertEqual(u.close(), 0)
        self.assertEqual(u.ini_bytes(), before, "nothing is written at exit")


if __name__ == "__main__":
    unittest.main()
