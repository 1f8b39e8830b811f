"""The board window of the real velmorastine.exe under Wine, seen as a
player sees it: screenshots of the virtual display and the status line's
text (trayctl reads it with WM_GETTEXT), never the drawing code. Darts come
from the scripted test board, keys are watched by the key recorder, clicks
and key presses are real X events (xdotool)."""

import os
import subprocess
import time
import unittest

import harness
from test_tray import Trayer, trayctl, run, click, JAPANESE, ENGLISH

ARTIFACTS = os.path.join(harness.BUILD_DIR, "e2e-artifacts", "board-window")
REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

WM_COMMAND, WM_TRAYICON, WM_LBUTTONDBLCLK = 0x0111, 0x8064, 0x0203
IDM_SHOW_BOARD = 40005
T20, T03, D06, SI20 = 24, 37, 42, 0
VK_OEM_PERIOD, VK_F7 = 190, 0x76

# Where the window puts the board at 96 DPI: the selector above, the status
# line below, and a board whose numbers span 2.4 radii beside a column of
# buttons 0.7 radii wide. Only the test's clicks need this; what it checks
# comes from screenshots and the status line.
MARGIN, COMBO, STATUS = 8, 24, 40


def board_centre(rect):
    left, top, right, bottom = rect
    area = (MARGIN, MARGIN + COMBO + MARGIN, right - left - MARGIN, bottom - top - MARGIN - STATUS - MARGIN)
    width, height = area[2] - area[0], area[3] - area[1]
    radius = min(width / 3.1, height / 2.4)
    cx = area[0] + (width - 3.1 * radius) / 2 + 1.2 * radius
    cy = area[1] + height / 2
    return left + cx, top + cy, radius


def screenshot(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, name)
    run("import", "-window", "root", path)
    return path


def crop_differs(before, after, box):
    """True when the two screenshots differ inside box (x, y, w, h)."""
    geometry = "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1])
    done = subprocess.run(["compare", "-metric", "AE", "-extract", geometry, before, after,
                           "null:"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    return float(done.stderr.decode().split()[0] or 0) > 20


class Utility(harness.Utility):
    """The exe with the test board and the key recorder, in a locale."""

    def __init__(self, name, script, locale=ENGLISH):
        super().__init__(name, script=script, keys=True)
        self.locale = locale

    def env(self):
        return dict(super().env(), LC_ALL=self.locale)


def board_rect():
    rc, out = trayctl("board", 10000)
    if rc != 0:
        return None
    words = out.split()
    return [int(w) for w in words[:4]], words[5] == "1", words[7] == "1"


def status():
    rc, out = trayctl("board-status", encoding="utf-8")
    return out if rc == 0 else None


def wait_for(condition, timeout=10):
    return harness.wait_for(condition, timeout, step=0.2)


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class BoardWindowTest(unittest.TestCase):
    # Darts at T20, T03 and D06 while the window is in front, T20 once a
    # key was changed and another program is in front, then SI20 with the
    # window closed.
    SCRIPT = """
controller board "PC-DARTS" axes=3
at 9000 board press 24
at 9050 board release 24
at 12000 board press 37
at 12050 board release 37
at 15000 board press 42
at 15050 board release 42
at 26000 board press 24
at 26050 board release 24
at 30000 board press 0
at 30050 board release 0
"""

    def setUp(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))
        self.tray = Trayer()
        self.tray.start()
        self.addCleanup(self.tray.stop)

    def test_darts_keys_and_a_changed_key(self):
        with Utility("board-window", self.SCRIPT) as u:
            u.start()
            u.wait_for_setup()
            self.assertEqual(trayctl("send", WM_COMMAND, IDM_SHOW_BOARD, 0)[0], 0)
            shown = wait_for(lambda: (board_rect() or (None, False, False))[1])
            self.assertTrue(shown, "the menu item shows the window")
            rect, _, front = board_rect()
            self.assertTrue(front, "and brings it to the front")
            cx, cy, radius = board_centre(rect)
            self.assertIn("Dartboard ready", status())
            self.assertNotIn("Last dart", status(), "the window opened before the first dart")
            before = screenshot("before.png")
            u.sleep_until(10500)

            # Each dart marks its own part of the picture and is named.
            r = int(radius)
            # Around each segment: the trebles at 0.58 to 0.63 radii, the
            # doubles at 0.95 to 1.
            places = {"T20": (cx - r / 6, cy - 0.7 * r, r / 3, 0.2 * r),   # the top
                      "T03": (cx - r / 6, cy + 0.5 * r, r / 3, 0.2 * r),   # the bottom
                      "D06": (cx + 0.85 * r, cy - r / 6, 0.2 * r, r / 3)}  # the right
            shots = {}
            for name, at in (("T20", 10500), ("T03", 13500), ("D06", 16500)):
                u.sleep_until(at)
                shots[name] = screenshot("dart-%s.png" % name)
                text = status()
                self.assertIn("Last dart: %s," % name, text)
                self.assertIn("not sent: the board window is in front", text)
            previous = before
            for name in ("T20", "T03", "D06"):
                box = [int(v) for v in places[name]]
                self.assertTrue(crop_differs(previous, shots[name], box),
                                "%s changes the picture there" % name)
                previous = shots[name]
            self.assertEqual([k for k in u.keys() if k.down], [], "no key while the window is in front")

            # A click on T20 and a key press: the file gets the key's name.
            click(int(cx), int(cy - radius * 0.606), 1)  # the treble's middle
            self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
            run("xdotool", "key", "F7")
            self.assertTrue(wait_for(lambda: "T20 now sends F7" in status()), status())
            # The README's picture (docs/board-window.png): the window alone.
            run("convert", screenshot("changed.png"), "-crop",
                "%dx%d+%d+%d" % (rect[2] - rect[0], rect[3] - rect[1], rect[0], rect[1]),
                "+repage", os.path.join(ARTIFACTS, "board-window.png"))
            self.assertIn(b"T20=F7", u.ini_bytes())

            # Another program in front: the next dart sends the new key.
            trayctl("board-close")
            self.assertTrue(wait_for(lambda: not board_rect()[1]), "closing hides the window")
            u.sleep_until(27500)
            self.assertEqual([k.vk for k in u.keys() if k.down], [VK_F7])
            self.assertIn("sent", status())

            # Closed, it keeps serving; a double-click on the icon opens it again.
            u.sleep_until(31500)
            self.assertEqual([k.vk for k in u.keys() if k.down], [VK_F7, 79])
            x, y = self.tray.icon_centre()
            run("xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "click", "--repeat", "2",
                "--delay", "80", "1")
            self.assertTrue(wait_for(lambda: board_rect()[1]), "the double-click shows the window")
            self.assertIn("Last dart: SI20", status())
            self.assertTrue(harness.answers_messages())

    def test_status_in_japanese(self):
        with Utility("board-window-ja", "controller board \"PC-DARTS\" axes=3\n", JAPANESE) as u:
            u.start()
            u.wait_for_setup()
            self.assertEqual(trayctl("send", WM_COMMAND, IDM_SHOW_BOARD, 0)[0], 0)
            self.assertTrue(wait_for(lambda: status() is not None))
            self.assertIn("ダーツボード接続中", status())


if __name__ == "__main__":
    unittest.main()
