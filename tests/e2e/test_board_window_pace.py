"""The board window's first show, made in steps between the loop's turns,
while darts fly 25 ms apart at LoopTime 1: the board is read throughout.
A show made in one go held the loop about 300 ms, and 11 of 12 darts were
lost to the one-key rule; the steps keep every gap between two reads far
below that (about 20 ms on a quiet machine, the figure printed). At 144
dpi, the heavier case, whose picture is kept. Its timing cannot share the
machine: ctest runs it alone."""

import os
import unittest

import harness
from test_board_window import (Utility, board_rect, crop, screenshot, set_dpi, show_board,
                               status, T20, T03, SI20, SO20)
from test_tray import Trayer

FIRST_DART, DARTS, GAP = 3000, 160, 25
# A gap between two reads this long is the loop held by the show, not a
# busy machine's hiccup.
HELD_MS = 120
SHOW_AT = FIRST_DART + 800


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class FirstShowTest(unittest.TestCase):
    def test_first_show_keeps_the_board_read(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))
        tray = Trayer()
        tray.start()
        self.addCleanup(tray.stop)
        set_dpi(144)
        self.addCleanup(set_dpi, 96)
        # A busy machine can hold the whole process now and then, board and
        # window alike. A show that holds the loop does it every time: a
        # second run is given, and the first run's fault is printed.
        for attempt in (1, 2):
            fault = self.show_while_darts_fly(attempt)
            if fault is None:
                return
            print("run %d: %s" % (attempt, fault))
        self.fail(fault)

    def show_while_darts_fly(self, attempt):
        """None when the board was read at its pace while the window was
        made and every dart was read, and the board window came up;
        otherwise what went wrong."""
        buttons = [T20, SI20, T03, SO20]
        script = 'controller board "PC-DARTS" axes=3\n' + "".join(
            "at %d board press %d\nat %d board release %d\n"
            % (FIRST_DART + i * GAP, buttons[i % 4], FIRST_DART + i * GAP + 10, buttons[i % 4])
            for i in range(DARTS))
        with Utility("board-window-pace-%d" % attempt, script,
                     ini="[CONFIG]\r\nLoopTime=1\r\n") as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(SHOW_AT)
            self.assertTrue(show_board())
            u.sleep_until(FIRST_DART + DARTS * GAP + 800)
            presses = [r for r in u.records() if r.data & 0x80]
            self.assertEqual(len(presses), DARTS, "every dart read")
            passes = {}
            for r in presses:
                passes.setdefault(r.read_tick, []).append(r.ofs - 48)
            # While the darts fly: before and after them the idle loop reads
            # once a second.
            base = u.base()
            ticks = [l.tick for l in u.trace() if l.device == "board" and l.what == "GetDeviceData"
                     and FIRST_DART <= l.tick - base <= FIRST_DART + DARTS * GAP]
            longest = max(b - a for a, b in zip(ticks, ticks[1:]))
            shared = sum(len(b) for b in passes.values() if len(b) > 1)
            told = len([l for l in u.debug_lines() if " -> " in l])
            print("\nfirst show at LoopTime 1, darts 25 ms apart: longest time between two reads"
                  " of the board %d ms; %d darts read with another; %d of %d told"
                  % (longest, shared, told, DARTS))
            if longest >= HELD_MS:
                return "the loop was held %d ms" % longest
            rect, _, _ = board_rect()
            crop(screenshot("shot-144.png"), rect, "board-144.png")
            self.assertIn("Dartboard ready", status())
            return None

if __name__ == "__main__":
    unittest.main()
