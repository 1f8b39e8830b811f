"""The board window's first show, made in steps between the loop's turns,
while darts fly 25 ms apart at LoopTime 1: the board is read at its pace
throughout, so each dart is a read of its own and none is lost to the
one-key rule. At 144 dpi, the heavier case, whose picture is kept. Its
timing cannot share the machine: ctest runs it alone."""

import os
import unittest

import harness
from test_board_window import (Utility, board_rect, crop, screenshot, set_dpi, show_board,
                               status, T20, T03, SI20, SO20)
from test_tray import Trayer

FIRST_DART, DARTS, GAP = 3000, 160, 25
SHOW_AT = FIRST_DART + 800


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class FirstShowTest(unittest.TestCase):
    def test_first_show_loses_no_dart(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))
        tray = Trayer()
        tray.start()
        self.addCleanup(tray.stop)
        buttons = [T20, SI20, T03, SO20]
        script = 'controller board "PC-DARTS" axes=3\n' + "".join(
            "at %d board press %d\nat %d board release %d\n"
            % (FIRST_DART + i * GAP, buttons[i % 4], FIRST_DART + i * GAP + 10, buttons[i % 4])
            for i in range(DARTS))
        set_dpi(144)
        self.addCleanup(set_dpi, 96)
        with Utility("board-window-pace", script, ini="[CONFIG]\r\nLoopTime=1\r\n") as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(SHOW_AT)
            self.assertTrue(show_board())
            u.sleep_until(FIRST_DART + DARTS * GAP + 800)
            presses = [r for r in u.records() if r.data & 0x80]
            self.assertEqual(len(presses), DARTS)
            reads = {}
            for r in presses:
                reads.setdefault(r.read_tick, []).append(r.ofs - 48)
            ticks = [l.tick for l in u.trace() if l.device == "board" and l.what == "GetDeviceData"]
            print("\nfirst show at LoopTime 1: longest time between two reads of the board %d ms"
                  % max(b - a for a, b in zip(ticks, ticks[1:])))
            self.assertEqual([b for b in reads.values() if len(b) > 1], [],
                             "every dart read in a pass of its own")
            told = [l for l in u.debug_lines() if " -> " in l]
            self.assertEqual(len(told), DARTS, "every dart told, none lost")
            rect, _, _ = board_rect()
            crop(screenshot("shot-144.png"), rect, "board-144.png")
            self.assertIn("Dartboard ready", status())


if __name__ == "__main__":
    unittest.main()
