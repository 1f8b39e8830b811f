"""The tray menu's reload under Wine, with the scripted test board and the
key recorder: a dart thrown before the reload sends the old key and one
thrown after it the new key, a held-repeat button held across it keeps its
schedule, and a file that cannot be read gives the loader's defaults. The
reload is asked for as the menu item asks for it, with WM_COMMAND sent to
the tray window (trayctl.exe)."""

import os
import shutil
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


if __name__ == "__main__":
    unittest.main()
