"""The tray menu's reload under Wine, with the scripted test board and the
key recorder: a dart thrown before the reload sends the old key and one
thrown after it the new key, a held-repeat button held across it keeps its
schedule, and a file that cannot be read gives the loader's defaults; darts
thrown all through reloads of a file of 3,000 map sections, at LoopTime 100
and at LoopTime 10, each get their key, none lost, merged or much delayed.
The reload is asked for as the menu item asks for it, with WM_COMMAND sent
to the tray window (trayctl.exe)."""

import os
import shutil
import statistics
import time
import unittest

import harness

WM_COMMAND = 0x0111
IDM_RELOAD_SETTINGS = 40004
SI20 = harness.button_named("SI20")
SLACK_MS = 60  # as the board tests allow for a fire's poll under Wine

BEFORE = "[CONFIG]\r\nLoopTime=10\r\n[KEYCODE]\r\nSI20=65\r\nButton84=81\r\n"
AFTER = "[CONFIG]\r\nLoopTime=10\r\n[KEYCODE]\r\nSI20=66\r\nButton84=81\r\n"

# Script times (ms after set-up): a dart before the first reload, one after
# it, button 84 held across the second, a dart after the third (the file a
# folder by then).
SCRIPT = """
controller board "PC-DARTS 1" axes=2
at 500 board press 0
at 530 board release 0
at 2500 board press 0
at 2530 board release 0
at 3500 board press 84
at 5900 board release 84
at 8000 board press 0
at 8030 board release 0
"""
RELOADS = [1000, 4000, 6500]
HELD_FROM, HELD_TO = 3500, 5900


def setUpModule():
    harness.require_tools(trayctl=True)


class ReloadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reloaded_at = []  # script ms at which each reload had been served
        with harness.Utility("reload", script=SCRIPT, ini=BEFORE, keys=True) as u:
            u.start()
            u.wait_for_setup()
            for n, at in enumerate(RELOADS):
                u.sleep_until(at)
                if n == 0:
                    cls.write(u.ini, AFTER)
                if n == 2:
                    # A folder in the file's place: nothing can be read from
                    # it or written to it.
                    os.remove(u.ini)
                    os.mkdir(u.ini)
                cls.reloaded_at.append(cls.reload(u))
            u.sleep_until(8500)
            cls.answered = harness.trayctl("alive")[0] == 0
            cls.code = u.close()
            time.sleep(0.2)
            u.stop_keyrec()
        cls.run_ = u
        cls.still_a_folder = os.path.isdir(u.ini)
        shutil.rmtree(u.ini, ignore_errors=True)

    @staticmethod
    def write(path, text):
        with open(path, "wb") as f:
            f.write(text.encode("ascii"))

    @staticmethod
    def reload(u):
        """Sends the reload command; the script time once it was answered
        (the request is served in the loop's turn right after)."""
        answer = harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)
        assert answer == (0, "0"), answer
        return (time.monotonic() - u.setup_seen_at) * 1000

    def downs(self, vk=None):
        return [k for k in self.run_.keys() if k.down and (vk is None or k.vk == vk)]

    def test_reloads_came_where_the_script_needs_them(self):
        first, held, unreadable = self.reloaded_at
        self.assertLess(first, 2500, "before the second dart")
        self.assertTrue(HELD_FROM < held < HELD_TO - 1000, "while button 84 is held")
        self.assertLess(unreadable, 8000, "before the last dart")

    def test_darts_send_the_key_in_force_when_thrown(self):
        # 65 before the reload, 66 after it, 79 (SI20's built-in default)
        # once the file cannot be read; one stroke each, none lost or doubled.
        self.assertEqual([k.vk for k in self.downs() if k.vk != 81], [65, 66, 79])
        ups = [k.vk for k in self.run_.keys() if not k.down and k.vk != 81]
        self.assertEqual(ups, [65, 66, 79], "each stroke ends with the key it began with")

    def test_held_button_keeps_its_schedule_across_the_reload(self):
        stamps = [r.stamp for r in self.run_.records() if r.ofs == 48 + 84 and r.data & 0x80]
        self.assertEqual(len(stamps), 1)
        deadlines = [stamps[0] + 100, stamps[0] + 1100]
        while deadlines[-1] + 333 < stamps[0] + HELD_TO - HELD_FROM:
            deadlines.append(deadlines[-1] + 333)
        fires = [k.tick for k in self.downs(81)]
        self.assertEqual(len(fires), len(deadlines), (fires, deadlines))
        for fire, deadline in zip(fires, deadlines):
            self.assertGreater(fire, deadline)
            self.assertLessEqual(fire - deadline, SLACK_MS)

    def test_an_unreadable_file_leaves_the_utility_running(self):
        self.assertTrue(self.answered, "it answered after the last reload")
        self.assertEqual(self.code, 0, "and closed normally")
        self.assertTrue(self.still_a_folder, "nothing was written in the file's place")



# The doubles of 20, 12, 14, 8, 7, 19, 16 and 11, and the two sets of keys
# the large file gives them in turn: A to H, then I to P.
DOUBLE_NAMES = ("D20", "D12", "D14", "D08", "D07", "D19", "D16", "D11")
DOUBLES = [harness.button_named(name) for name in DOUBLE_NAMES]
KEY_SETS = ([65 + i for i in range(8)], [73 + i for i in range(8)])
MAP_SECTIONS = 3000


def large_file(loop_time, keys):
    """3,000 game maps, none of a program that runs here, then [CONFIG] and
    [KEYCODE] at the end, where each look-up comes last."""
    maps = "".join("[game%04d.exe]\r\nD20=%d\r\nKeyOnTime=20\r\n" % (i, 65 + i % 26)
                   for i in range(MAP_SECTIONS))
    return (maps + "[CONFIG]\r\nLoopTime=%d\r\n[KEYCODE]\r\n" % loop_time
            + "".join("%s=%d\r\n" % (name, vk) for name, vk in zip(DOUBLE_NAMES, keys)))


class LargeFileReloadTest(unittest.TestCase):
    """Reloads of a file of 3,000 map sections, one after another, while
    darts fly over eight buttons: the darts keep their keys, the old set
    until the new one is handed over between two darts, and none is lost,
    merged with another or much delayed. Each reload gives the other set of
    keys, so each key tells its dart's button and the set in force."""

    FIRST_DART, DARTS_FOR = 2000, 9000

    def test_darts_flow_through_reloads_of_a_large_file(self):
        rows = [
            # LoopTime, ms between darts, note
            (100, 150, "the default LoopTime, a dart every 150 ms"),
            (10, 60, "a fast pace, a dart every 60 ms"),
        ]
        for loop_time, gap, note in rows:
            with self.subTest(note):
                self.check_reloads_under_darts(loop_time, gap)

    def check_reloads_under_darts(self, loop_time, gap):
        times = list(range(self.FIRST_DART, self.FIRST_DART + self.DARTS_FOR, gap))
        buttons = [DOUBLES[i % len(DOUBLES)] for i in range(len(times))]
        script = 'controller board "PC-DARTS 1" axes=2\n' + "".join(
            "at %d board press %d\nat %d board release %d\n" % (at, b, at + 30, b)
            for at, b in zip(times, buttons))
        reloads = []  # the set of keys the file gave at each reload
        with harness.Utility("reload-large-%d" % loop_time, script=script,
                             ini=large_file(loop_time, KEY_SETS[0]), keys=True) as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(self.FIRST_DART + 500)
            # Reloads until 3 s before the last dart, so that the last one
            # is surely served while darts still fly.
            while (time.monotonic() - u.setup_seen_at) * 1000 < times[-1] - 3000:
                given = 1 - (reloads[-1] if reloads else 0)
                with open(u.ini, "wb") as f:
                    f.write(large_file(loop_time, KEY_SETS[given]).encode("ascii"))
                ReloadTest.reload(u)
                reloads.append(given)
                time.sleep(0.3)
            u.sleep_until(times[-1] + 1000)
            self.assertEqual(u.close(), 0)
            time.sleep(0.2)
            u.stop_keyrec()
        base = u.base()
        downs = [k for k in u.keys() if k.down]
        # Each key's button and set.
        told = {vk: (DOUBLES[i], n) for n, keys in enumerate(KEY_SETS) for i, vk in enumerate(keys)}
        sent = [told.get(k.vk, (None, None)) for k in downs]
        sets = [n for _, n in sent]
        switches = sum(1 for a, b in zip(sets, sets[1:]) if a != b)
        presses = [r for r in u.records() if r.data & 0x80]
        # Each key after the last press of its button before it.
        keys_late = []
        for k, (button, _) in zip(downs, sent):
            before = [r.stamp for r in presses
                      if button is not None and r.ofs == 48 + button and r.stamp <= k.tick]
            if before:
                keys_late.append(k.tick - before[-1])
        reads = [l.tick for l in u.trace() if l.device == "board" and harness.is_read(l)
                 and base + times[0] <= l.tick <= base + times[-1]]
        print("\nreloads of %d map sections at LoopTime %d, a dart every %d ms: %d darts, %d keys "
              "(%d lost or merged), %d reloads; key after the press median %s max %s ms; longest "
              "time without a read of the board %d ms"
              % (MAP_SECTIONS, loop_time, gap, len(times), len(downs), len(times) - len(downs),
                 len(reloads), statistics.median(keys_late) if keys_late else -1,
                 max(keys_late) if keys_late else -1,
                 max([b - a for a, b in zip(reads, reads[1:])], default=-1)))
        self.assertGreaterEqual(len(reloads), 3, "reloads while darts flew")
        self.assertEqual(len(presses), len(times), "every dart read")
        self.assertEqual(len(downs), len(times), "one key a dart: none lost or merged")
        self.assertEqual([b for b, _ in sent], buttons, "each dart's key, in order")
        self.assertGreaterEqual(switches, 1, "a reload's keys served the darts after it")
        self.assertEqual(sets[-1], reloads[-1], "the last reload's keys at the end")
        self.assertEqual([k.vk for k in u.keys() if not k.down], [k.vk for k in downs],
                         "each stroke ends with the key it began with")
        # SettleTime is 10 ms; the rest is room for a busy machine.
        self.assertLessEqual(statistics.median(keys_late), 10 + 30, keys_late)
        self.assertLessEqual(max(keys_late), 500, keys_late)


if __name__ == "__main__":
    unittest.main()
