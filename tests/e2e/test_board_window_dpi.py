"""The board window at 96 and 144 dpi on a 1280 x 800 screen, in English
and Japanese, as a player first meets it: it opens within the work area,
title bar and all, at its first size and at the least it may be made. The
screenshots of each (e2e-artifacts/board-window/) are for a person to
look at; that
every label's ink lies inside its segment is held by the Windows test of
the painter (tests/ui/board_paint_test.cpp)."""

import os
import time
import unittest

import harness
from test_board_window import (Utility, board_rect, crop, screenshot, set_dpi, show_board,
                               status, wait_for)
from test_tray import ENGLISH, JAPANESE, Trayer, trayctl

SCREEN = (1280, 800)


def window_and_work_area(*size):
    """The board window's rectangle and the work area's, after a resize to size."""
    rc, out = trayctl("board-size", *[str(n) for n in size])
    if rc != 0:
        return None
    n = [int(w) for w in out.split()]
    return n[:4], n[4:]


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class BoardWindowDpiTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))
        self.tray = Trayer()
        self.tray.start()
        self.addCleanup(self.tray.stop)
        self.addCleanup(set_dpi, 96)

    def look(self, dpi, locale, name):
        """The window shown at dpi in locale: within the work area at its first
        size, then made as small as it may be, a screenshot of each."""
        set_dpi(dpi)
        with Utility("board-window-%s" % name, 'controller board "PC-DARTS" axes=3\n',
                     locale) as u:
            u.start()
            u.wait_for_setup()
            self.assertTrue(show_board())
            self.assertTrue(wait_for(lambda: status() is not None and "\n" in status()))
            time.sleep(1)  # the face drawn in its steps
            placed = window_and_work_area()
            self.assertIsNotNone(placed)
            window, work = placed
            self.assertEqual(work, [0, 0, SCREEN[0], SCREEN[1]], "the screen has no taskbar")
            self.assertTrue(work[0] <= window[0] and work[1] <= window[1] and
                            window[2] <= work[2] and window[3] <= work[3],
                            "opens within the work area: %s in %s" % (window, work))
            shots = {}
            rect, _, _ = board_rect()
            shots["first"] = crop(screenshot("%s-shot.png" % name), rect, "%s-first.png" % name)
            least, _ = window_and_work_area(1, 1)
            scaled = lambda pixels: (pixels * dpi + 48) // 96
            self.assertEqual((least[2] - least[0], least[3] - least[1]),
                             (scaled(480), scaled(528)), "the least size, at the DPI")
            time.sleep(1.5)  # drawn anew at the new size
            rect, _, _ = board_rect()
            shots["least"] = crop(screenshot("%s-least-shot.png" % name), rect,
                                  "%s-least.png" % name)
            for size, path in shots.items():
                with self.subTest(size):
                    self.assertTrue(os.path.exists(path))
            self.assertTrue(harness.answers_messages())
            self.assertEqual(u.close(), 0)

    def test_at_96_dpi_in_english(self):
        self.look(96, ENGLISH, "96-en")

    def test_at_144_dpi_in_english(self):
        self.look(144, ENGLISH, "144-en")

    def test_at_144_dpi_in_japanese(self):
        self.look(144, JAPANESE, "144-ja")

    def test_at_96_dpi_in_japanese(self):
        self.look(96, JAPANESE, "96-ja")


if __name__ == "__main__":
    unittest.main()
