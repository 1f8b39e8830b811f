"""A dartboard plugged in after start-up, under Wine with the scripted test
board: found at the next device change, with the tip saying all along
whether a board is there. Wine raises no WM_DEVICECHANGE for a scripted
board, so trayctl.exe sends it as the system would; it also reads the icon's
tip back from the notification area."""

import time
import unittest

import harness


READY = "velmorastine"
NONE = "velmorastine: no dartboard"
LOST = "velmorastine: dartboard lost"
T20, VK_OEM_PERIOD = 24, 190  # T20's default key
SI19, VK_DECIMAL = 5, 110     # button 5's default key


def setUpModule():
    harness.require_tools(trayctl=True)


trayctl = harness.trayctl


def darts(device, *throws):
    """Script lines for darts on device: (ms, button) each, held 30 ms."""
    return "".join("at %d %s press %d\nat %d %s release %d\n" % (at, device, button, at + 30,
                                                                  device, button)
                   for at, button in throws)


def tips():
    rc, out = trayctl("tip")
    return out.splitlines() if rc == 0 else []


def device_change(arrival=False):
    rc, out = trayctl("devchange", *(["arrival"] if arrival else []))
    if rc != 0:
        raise AssertionError("WM_DEVICECHANGE not answered")
    return out


def transitions(run):
    """The board's side of the run, as "<ms after base> <device> <what>"."""
    base = run.base()
    shown = ("Lost", "EnumDevices", "CreateDevice", "Release", "Acquire")
    out = []
    for l in run.trace():
        if l.what not in shown or l.device in ("keyboard", "mouse"):
            continue
        if l.what == "CreateDevice" and l.args.get("device") in ("keyboard", "mouse"):
            continue
        if l.what == "Acquire" and out and out[-1].endswith(l.device + " Acquire " + l.args["hr"]):
            continue  # a lost board asked again at every poll: once is enough
        detail = l.args.get("device") or l.args.get("callbacks") or l.args.get("hr", "")
        out.append("%d %s %s %s" % (l.tick - base, l.device, l.what, detail))
    return out


class HotPlugTest(unittest.TestCase):
    def start(self, name, script):
        u = harness.Utility(name, script=script, keys=True)
        self.addCleanup(u.__exit__)
        u.start()
        u.wait_for_setup()
        return u

    def assert_tip(self, expected, note):
        seen = []

        def shows():
            seen[:] = tips()
            return seen == [expected]
        harness.wait_for(shows, 10, step=0.2)
        self.assertEqual(seen, [expected], note)
        self.tips_seen.append((note, expected))

    def setUp(self):
        self.tips_seen = []

    def tearDown(self):
        print("\n%s tips:" % self.id().split(".")[-1])
        for note, tip in self.tips_seen:
            print("  %-40s %r" % (note, tip))

    def finish(self, u):
        self.assertTrue(u.process.poll() is None, "still running")
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()
        print("\n%s transitions (ms after DirectInput8Create):" % self.id().split(".")[-1])
        for line in transitions(u):
            print("  " + line)

    def creates(self, u, device):
        return [l for l in u.trace() if l.what == "CreateDevice" and l.args["device"] == device]

    def enums(self, u):
        return [l for l in u.trace() if l.what == "EnumDevices"]

    def downs(self, u):
        return [k.vk for k in u.keys() if k.down]

    def test_a_board_plugged_in_after_start_up(self):
        u = self.start("hotplug-late", 'controller board "PC-DARTS" appear=2000\n'
                       + darts("board", (1000, T20), (3500, T20), (4000, T20)))
        self.assert_tip(NONE, "no board at start-up")
        u.sleep_until(2200)
        self.assertEqual(len(self.enums(u)), 1, "no look before the change")
        self.assertEqual(device_change(arrival=True), "1")
        self.assert_tip(READY, "found after the arrival")
        self.assertEqual(len(self.creates(u, "board")), 1)
        u.sleep_until(4500)
        self.finish(u)
        # The 1000 dart came before the board was there; the two after its
        # set-up (soon after 2200) arrive.
        self.assertEqual(self.downs(u), [VK_OEM_PERIOD, VK_OEM_PERIOD])

    def test_a_change_while_the_board_works_changes_nothing(self):
        u = self.start("hotplug-ready", 'controller board "PC-DARTS"\n'
                       'controller spare "PC-DARTS 2" appear=1200\n'
                       + darts("board", (1000, T20), (2500, SI19)))
        self.assert_tip(READY, "board at start-up")
        u.sleep_until(1500)
        device_change()
        device_change(arrival=True)
        time.sleep(0.5)
        self.assert_tip(READY, "after two changes")
        u.sleep_until(3000)
        self.finish(u)
        self.assertEqual(len(self.enums(u)), 1, "looked for at start-up only")
        self.assertEqual(len(self.creates(u, "board")), 1, "no second CreateDevice")
        self.assertEqual(self.creates(u, "spare"), [])
        self.assertEqual(self.downs(u), [VK_OEM_PERIOD, VK_DECIMAL], "no dart lost or repeated")

    def test_a_board_unplugged_for_good_then_a_second_plugged_in(self):
        u = self.start("hotplug-swap", 'controller first "PC-DARTS" disappear=1500\n'
                       'controller second "PC-DARTS 2" appear=3000\n'
                       + darts("first", (800, T20)) + darts("second", (4000, SI19)))
        self.assert_tip(READY, "first board at start-up")
        u.sleep_until(1700)
        self.assert_tip(LOST, "first board unplugged")
        device_change()
        self.assert_tip(NONE, "a change, and no other board yet")
        u.sleep_until(3200)
        device_change(arrival=True)
        self.assert_tip(READY, "second board found")
        u.sleep_until(4500)
        self.finish(u)
        self.assertEqual([l.args["device"] for l in self.creates(u, "first")], ["first"])
        self.assertEqual(len(self.creates(u, "second")), 1)
        released = [l for l in u.trace() if l.device == "first" and l.what == "Release"]
        self.assertEqual(len(released), 1, "the lost board is let go once")
        self.assertEqual(self.downs(u), [VK_OEM_PERIOD, VK_DECIMAL])

    def test_a_change_with_still_no_board(self):
        u = self.start("hotplug-none", "")
        self.assert_tip(NONE, "no board at start-up")
        for arrival in (False, True, False):
            self.assertEqual(device_change(arrival), "1")
        time.sleep(0.5)
        self.assert_tip(NONE, "after three changes")
        self.assertTrue(u.process.poll() is None, "keeps running")
        # A notification area that starts anew gets the icon back with the
        # tip of the moment.
        self.assertEqual(trayctl("delete-icon")[0], 0)
        self.assertTrue(harness.wait_for(lambda: trayctl("tip")[0] != 0, 10), "icon gone")
        self.assertEqual(trayctl("broadcast", "TaskbarCreated")[0], 0)
        self.assert_tip(NONE, "added again after TaskbarCreated")
        self.finish(u)
        self.assertEqual(len(self.enums(u)), 4, "looked for again at each change")
        self.assertEqual(self.downs(u), [])


if __name__ == "__main__":
    unittest.main()
