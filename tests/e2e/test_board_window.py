"""The board window of the real velmorastine.exe under Wine, seen as a
player sees it: screenshots of the virtual display and the texts of its
controls (trayctl reads them with WM_GETTEXT), never the drawing code. Darts
come from the scripted test board, keys are watched by the key recorder,
clicks and key presses are real X events (xdotool).

A key changes only on purpose: a dart marks where it landed and selects
nothing (but in teach mode), a selection ends when the window is left, and
Alt+Tab keeps its meaning; the map selector keeps its map by name across a
reload; undo writes the old text back. "Save map as file…" writes the map
shown into the maps folder and nothing else, and the file serves the same
keys in another copy's maps folder. The window's first show lets the
loop read every dart of a fast stream (test_board_window_pace)."""

import math
import os
import re
import subprocess
import time
import unittest

import harness
from test_game_maps import Game, STANDIN
from test_tray import Trayer, trayctl, run, click, JAPANESE, ENGLISH

ARTIFACTS = os.path.join(harness.BUILD_DIR, "e2e-artifacts", "board-window")
REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

WM_COMMAND = 0x0111
IDM_SHOW_BOARD, IDM_RELOAD_SETTINGS = 40005, 40004
T20, T03, D06, SI20, SO20 = 24, 37, 42, 0, 8
VK_OEM_PERIOD, VK_F7 = 190, 0x76
COMBO, STATUS, PROBLEMS, TEACH = 1, 2, 3, 4

# Where the window puts its controls and the board (board_window/view.cpp):
# the selector and the teach box above, the session's row (the heat map's
# box, Reset, the figures), the problems and the status line below, a board whose numbers span 2.4 radii beside a column of buttons
# 0.7 radii wide. Only the test's clicks need this; what it checks comes
# from screenshots and the controls' texts.
SECTORS = [20, 1, 18, 4, 13, 6, 10, 15, 2, 17, 3, 19, 7, 16, 8, 11, 14, 9, 12, 5]
RINGS = {"DB": (0.0, 0.095), "SB": (0.095, 0.22), "SI": (0.22, 0.45), "T": (0.45, 0.64),
         "SO": (0.64, 0.81), "D": (0.81, 1.0)}


class Layout:
    def __init__(self, rect, dpi=96):
        self.left, self.top, right, bottom = rect
        px = lambda n: (n * dpi + 48) // 96
        width, height = right - self.left, bottom - self.top
        margin, row = px(8), px(24)
        self.selector = (margin + px(100), margin + row // 2)
        self.teach = (margin + px(340) + margin + px(10), margin + row // 2)
        session = height - margin - px(40) - px(20) - px(40)
        self.heat_map = (margin + px(40), session + px(9))
        self.reset = (margin + px(40), session + px(29))
        top, bottom_ = margin + row + margin, session - margin
        area_w, area_h = width - 2 * margin, bottom_ - top
        self.radius = min(area_w / 3.1, area_h / 2.4)
        self.cx = margin + (area_w - 3.1 * self.radius) / 2 + 1.2 * self.radius
        self.cy = top + area_h / 2

    def at(self, x, y):
        """A point of the client area on the screen."""
        return int(self.left + x), int(self.top + y)

    def segment(self, name):
        """The middle of a segment ("T20", "D06", "SB") on the screen."""
        ring = name.rstrip("0123456789")
        inner, outer = RINGS[ring]
        middle = (inner + outer) / 2 if ring != "DB" else 0.0
        degrees = SECTORS.index(int(name[len(ring):])) * 18 if ring not in ("DB", "SB") else 0
        a = math.radians(degrees)
        return self.at(self.cx + math.sin(a) * middle * self.radius,
                       self.cy - math.cos(a) * middle * self.radius)

    def box(self, name):
        """A square around a segment's middle, for a screenshot's part."""
        x, y = self.segment(name)
        side = int(self.radius * 0.1)
        return (x - side // 2, y - side // 2, side, side)


def screenshot(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, name)
    run("import", "-window", "root", path)
    return path


def crop(shot, rect, name):
    """The window alone, from a screenshot of the display."""
    path = os.path.join(ARTIFACTS, name)
    run("convert", shot, "-crop", "%dx%d+%d+%d" % (rect[2] - rect[0], rect[3] - rect[1], rect[0],
                                                    rect[1]), "+repage", path)
    return path


def crop_differs(before, after, box):
    """True when the two screenshots differ inside box (x, y, w, h)."""
    geometry = "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1])
    done = subprocess.run(["compare", "-metric", "AE", "-extract", geometry, before, after,
                           "null:"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    return float(done.stderr.decode().split()[0] or 0) > 20


class Utility(harness.Utility):
    """The exe with the test board and the key recorder, in a locale."""

    def __init__(self, name, script, locale=ENGLISH, ini=None):
        super().__init__(name, script=script, keys=True, ini=ini)
        self.locale = locale

    def env(self):
        return dict(super().env(), LC_ALL=self.locale)

    def ini_text(self):
        return self.ini_bytes().decode("latin-1")


def board_rect():
    rc, out = trayctl("board", 10000)
    if rc != 0:
        return None
    words = out.split()
    return [int(w) for w in words[:4]], words[5] == "1", words[7] == "1"


def board_text(control):
    rc, out = trayctl("board-text", control, encoding="utf-8")
    return out if rc == 0 else None


def status():
    return board_text(STATUS)


def wait_for(condition, timeout=10):
    return harness.wait_for(condition, timeout, step=0.2)


def key(*names):
    run("xdotool", "key", *names)


def show_board():
    assert trayctl("send", WM_COMMAND, IDM_SHOW_BOARD, 0)[0] == 0
    return wait_for(lambda: (board_rect() or (None, False, False))[2])


def value(ini, section, key_name):
    """A key's text in a section of the file, or None."""
    found = re.search(r"\[%s\]\r?\n(?:[^\[][^\r\n]*\r?\n)*?%s=([^\r\n]*)" % (re.escape(section), key_name),
                      ini, re.IGNORECASE)
    return found.group(1) if found else None


def set_dpi(dpi):
    """The display's DPI for programs started from now on."""
    for path in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
        subprocess.run([harness.WINE, "reg", "add", path, "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class BoardWindowTest(unittest.TestCase):
    # Darts at T20, T03 and D06 while the window is in front; at T03 and
    # D06 in teach mode; at T20 once the window is closed and another
    # program is in front, then at SI20 with the window closed.
    TEACH_DARTS = (40000, 45000)
    CLOSED_DARTS = (75000, 79000)
    SCRIPT = """
controller board "PC-DARTS" axes=3
at 9000 board press 24
at 9050 board release 24
at 12000 board press 37
at 12050 board release 37
at 15000 board press 42
at 15050 board release 42
at 40000 board press 37
at 40050 board release 37
at 45000 board press 42
at 45050 board release 42
at 75000 board press 24
at 75050 board release 24
at 79000 board press 0
at 79050 board release 0
"""
    INI = "[a.exe]\r\nT20=65\r\n[b.exe]\r\nSO20=66\r\n"

    def setUp(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))
        self.tray = Trayer()
        self.tray.start()
        self.addCleanup(self.tray.stop)

    def late(self, u, at):
        """Fails when the script's time at is past: a step took too long."""
        now = (time.monotonic() - u.setup_seen_at) * 1000
        self.assertLess(now, at - 300, "the steps before the dart at %d ms ran late" % at)

    def select_row(self, layout, row):
        """The selector's row chosen as a player does: opened, walked, taken."""
        x, y = layout.at(*layout.selector)
        click(x, y, 1)
        time.sleep(0.3)
        key("Home", *(["Down"] * row), "Return")

    def test_darts_keys_and_changes_only_on_purpose(self):
        with Utility("board-window", self.SCRIPT, ini=self.INI) as u:
            folder = os.path.dirname(u.keys_path)
            game = Game(folder, "dartsgame.exe", "Darts Game", u.log) if STANDIN else None
            try:
                self.run_session(u, game)
            finally:
                if game is not None:
                    game.stop()

    def run_session(self, u, game):
        u.start()
        u.wait_for_setup()
        self.assertTrue(show_board(), "the menu item shows the window and brings it to the front")
        rect, _, _ = board_rect()
        layout = Layout(rect)
        self.assertIn("Dartboard ready", status())
        self.assertNotIn("Last dart", status(), "the window opened before the first dart")
        title = trayctl("class-window", "velmorastine.board", 5000, encoding="utf-8")[1]
        self.assertIn("velmorastine 0.90.0.1 – board", title.splitlines()[1],
                      "the version in the title, as the zip names it")
        before = screenshot("before.png")

        # Each dart marks its own part of the picture and is named; none
        # selects its segment.
        shots = {}
        for name, at in (("T20", 10500), ("T03", 13500), ("D06", 16500)):
            u.sleep_until(at)
            shots[name] = screenshot("dart-%s.png" % name)
            text = status()
            self.assertIn("Last dart: %s," % name, text)
            self.assertIn("not sent: the board window is in front", text)
            self.assertNotIn("press its new key", text)
        previous = before
        for name in ("T20", "T03", "D06"):
            self.assertTrue(crop_differs(previous, shots[name], layout.box(name)),
                            "%s changes the picture there" % name)
            previous = shots[name]
        self.assertEqual([k for k in u.keys() if k.down], [], "no key while the window is in front")
        # A dart, then a key: nothing changes.
        ini = u.ini_text()
        key("x")
        time.sleep(0.5)
        self.assertEqual(u.ini_text(), ini, "a dart never arms a change")

        # A click on T20 and a key press: the file gets the key's name.
        click(*layout.segment("T20"), 1)
        self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
        key("F7")
        self.assertTrue(wait_for(lambda: "T20 now sends F7" in status()), status())
        # The README's picture (docs/board-window.png): the window alone.
        crop(screenshot("changed.png"), rect, "board-window.png")
        crop(os.path.join(ARTIFACTS, "changed.png"), rect, "board-96.png")
        self.assertEqual(value(u.ini_text(), "KEYCODE", "T20"), "F7")
        ini = u.ini_text()

        # A click on T20, then Alt+Tab as a player going back to the game.
        click(*layout.segment("T20"), 1)
        self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
        key("alt+Tab")
        self.assertTrue(wait_for(lambda: "Not changed." in status()), status())
        time.sleep(0.3)
        self.assertEqual(u.ini_text(), ini, "Alt+Tab writes nothing")

        # A click, another window to the front, back, and a key.
        if game is not None:
            self.assertTrue(wait_for(game.ready, 30), "the stand-in game started")
            show_board()
            click(*layout.segment("T20"), 1)
            self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
            self.assertTrue(game.come_to_front(5), "the game comes to the front")
            self.assertTrue(wait_for(lambda: "Not changed." in status()), status())
            self.assertTrue(show_board(), "and the board window back")
            key("y")
            time.sleep(0.5)
            self.assertEqual(u.ini_text(), ini, "the key after coming back writes nothing")

        # Teach mode: each dart selects its segment, the next key is its key.
        self.late(u, self.TEACH_DARTS[0])
        click(*layout.at(*layout.teach), 1)
        self.assertTrue(wait_for(lambda: "Teach keys: throw a dart" in status()), status())
        for at, name, press in zip(self.TEACH_DARTS, ("T03", "D06"), ("F9", "F11")):
            u.sleep_until(at + 300)
            self.assertTrue(wait_for(lambda: "%s: press its new key" % name in status()), status())
            key(press)
            self.assertTrue(wait_for(lambda: "%s now sends %s" % (name, press) in status()),
                            status())
        text = u.ini_text()
        self.assertEqual((value(text, "KEYCODE", "T03"), value(text, "KEYCODE", "D06")),
                         ("F9", "F11"), "both written")
        self.assertIn("Teach keys: throw a dart", status(), "and the next dart is asked for")
        screenshot("teach.png")

        # Undo: the old text back as it was.
        key("ctrl+z")
        self.assertTrue(wait_for(lambda: "Undone: D06 sends Num 0 (96) again" in status()), status())
        self.assertEqual(value(u.ini_text(), "KEYCODE", "D06"), "96")
        key("Escape")  # teach mode ends
        self.assertTrue(wait_for(lambda: "Teach keys: throw" not in status()), status())

        # [b.exe] shown; [a.exe] deleted and [c.exe] added by hand, then a
        # reload: the selector keeps [b.exe] and lists [c.exe].
        self.select_row(layout, 2)
        self.assertTrue(wait_for(lambda: board_text(COMBO) == "b.exe"), board_text(COMBO))
        crop(screenshot("map-b.png"), rect, "map-b.png")
        text = u.ini_text().replace("[a.exe]\r\nT20=65\r\n", "") + "[c.exe]\r\nSI20=67\r\n"
        with open(u.ini, "wb") as f:
            f.write(text.encode("latin-1"))
        self.assertEqual(trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0), (0, "0"))
        show_board()
        rows = trayctl("board-rows", encoding="utf-8")[1].splitlines()
        self.assertEqual(rows[1:3], ["b.exe", "c.exe"], rows)
        self.assertEqual(board_text(COMBO), "b.exe")
        click(*layout.segment("T20"), 1)
        self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
        key("F8")
        self.assertTrue(wait_for(lambda: "T20 now sends F8" in status()), status())
        text = u.ini_text()
        self.assertEqual(value(text, "b.exe", "T20"), "F8", "in [b.exe]")
        self.assertEqual(text.count("T20=F8"), 1, "and nowhere else")
        self.assertEqual(value(text, "KEYCODE", "T20"), "F7")

        # A map for a window title, asked for in a window of its own; the
        # row before "Save map as file…", which [b.exe] shown adds.
        self.assertEqual(rows[-1], "Save map as file…", rows)
        self.select_row(layout, rows.index("New map for a window title…"))
        answer = trayctl("class-window", "velmorastine.title", 5000)
        self.assertTrue(answer[0] == 0 and answer[1].startswith("visible 1 front 1"), answer)
        run("xdotool", "type", "--delay", "30", "Darts Online")
        key("Return")
        self.assertTrue(wait_for(lambda: board_text(COMBO) == "title:Darts Online"),
                        board_text(COMBO))
        click(*layout.segment("T20"), 1)
        self.assertTrue(wait_for(lambda: "T20: press its new key" in status()))
        key("F6")
        self.assertTrue(wait_for(lambda: "T20 now sends F6" in status()), status())
        self.assertEqual(value(u.ini_text(), "title:Darts Online", "T20"), "F6")

        # Another program in front: the next dart sends [KEYCODE]'s new key.
        self.late(u, self.CLOSED_DARTS[0])
        trayctl("board-close")
        self.assertTrue(wait_for(lambda: not board_rect()[1]), "closing hides the window")
        if game is not None:
            game.come_to_front(5)
        u.sleep_until(self.CLOSED_DARTS[0] + 1500)
        self.assertEqual([k.vk for k in u.keys() if k.down], [VK_F7])

        # Closed, it keeps serving; a double-click on the icon opens it again.
        u.sleep_until(self.CLOSED_DARTS[1] + 1500)
        self.assertEqual([k.vk for k in u.keys() if k.down], [VK_F7, 79])
        x, y = self.tray.icon_centre()
        run("xdotool", "mousemove", str(x), str(y), "sleep", "0.2", "click", "--repeat", "2",
            "--delay", "80", "1")
        self.assertTrue(wait_for(lambda: board_rect()[1]), "the double-click shows the window")
        self.assertIn("Last dart: SI20", status())
        self.assertTrue(harness.answers_messages())

    def test_a_file_with_two_mistakes_is_listed(self):
        ini = "[KEYCODE]\r\nSI20=Foo\r\n[CONFIG]\r\nKeyOnTime=abc\r\n"
        with Utility("board-window-problems", "controller board \"PC-DARTS\" axes=3\n",
                     ini=ini) as u:
            u.start()
            u.wait_for_setup()
            self.assertTrue(show_board())
            self.assertEqual(wait_for(lambda: board_text(PROBLEMS)),
                             "2 problems in velmorastine.ini (click to see them)")
            rect, _, _ = board_rect()
            px = lambda n: (n * 96 + 48) // 96
            click(rect[0] + px(8) + px(60), rect[3] - px(8) - px(40) - px(10), 1)
            rc, out = trayctl("class-window", "velmorastine.problems", 10000, encoding="utf-8")
            self.assertEqual(rc, 0, "the click opens the list")
            self.assertIn("[KEYCODE] SI20=Foo: no such key", out)
            self.assertIn("[CONFIG] KeyOnTime=abc: not a number; 10 is used.", out)
            self.assertTrue(wait_for(lambda: trayctl("class-window", "velmorastine.problems",
                                                     1000)[1].startswith("visible 1 front 1")),
                            "the list in front")
            key("Escape")
            self.assertTrue(wait_for(lambda: trayctl("class-window", "velmorastine.problems",
                                                     1000)[1].startswith("visible 0")),
                            "Esc closes the list")
            # The value that cannot be read stays as written, and is told again
            # at the reload, until it is mended.
            self.assertIn("KeyOnTime=abc", u.ini_text())
            self.assertEqual(trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)[0], 0)
            time.sleep(1)
            self.assertEqual(board_text(PROBLEMS),
                             "2 problems in velmorastine.ini (click to see them)")
            self.assertIn("KeyOnTime=abc", u.ini_text())

    def test_a_map_saved_as_a_file_serves_its_keys_in_another_copy(self):
        """"Save map as file…" moves the map shown into the maps folder: its
        section leaves velmorastine.ini, so a reload finds nothing to tell
        and serves the map from its file; Ctrl+Z undoes both steps, the
        settings file's bytes as they were. A file there already is
        replaced only when the choice is made again. The file, put into
        another copy's maps folder, serves the same keys there."""
        ini = "[dartsgame.exe]\r\nSI20=G\r\nT20=Digit 5\r\nKeyOnTime=40\r\n"
        saved_text = ini.encode("ascii")
        with Utility("board-window-save", "controller board \"PC-DARTS\" axes=3\n", ini=ini) as u:
            u.start()
            u.wait_for_setup()
            self.assertTrue(show_board())
            layout = Layout(board_rect()[0])
            self.select_row(layout, 1)
            self.assertTrue(wait_for(lambda: board_text(COMBO) == "dartsgame.exe"),
                            board_text(COMBO))
            rows = trayctl("board-rows", encoding="utf-8")[1].splitlines()
            self.assertEqual(rows[-1], "Save map as file…", rows)
            save_row = len(rows) - 1
            ini_before = u.ini_bytes()
            self.assertIn(b"[dartsgame.exe]", ini_before)
            saved = os.path.join(u.folder, "maps", "dartsgame.ini")

            def save():
                self.select_row(layout, save_row)
                self.assertTrue(wait_for(lambda: "[dartsgame.exe] moved to maps\\dartsgame.ini"
                                         in status()), status())
                with open(saved, "rb") as f:
                    self.assertEqual(f.read(), saved_text)
                self.assertNotIn(b"[dartsgame.exe]", u.ini_bytes(), "the map left the file")
                self.assertEqual(board_text(COMBO), "dartsgame.exe (maps\\dartsgame.ini)",
                                 "the map stays shown, served from its file")

            save()
            key("ctrl+z")
            self.assertTrue(wait_for(lambda: "Undone: [dartsgame.exe] is back" in status()),
                            status())
            self.assertEqual(u.ini_bytes(), ini_before, "velmorastine.ini's very bytes")
            self.assertFalse(os.path.exists(saved), "the map's file taken back")
            self.assertEqual(board_text(COMBO), "dartsgame.exe")

            # A file of that name there already: only a second choice replaces it.
            os.makedirs(os.path.dirname(saved), exist_ok=True)
            with open(saved, "wb") as f:
                f.write(b"[dartsgame.exe]\r\nSI20=H\r\n")
            self.select_row(layout, save_row)
            self.assertTrue(wait_for(lambda: "is there already" in status()), status())
            with open(saved, "rb") as f:
                self.assertEqual(f.read(), b"[dartsgame.exe]\r\nSI20=H\r\n")
            self.assertEqual(u.ini_bytes(), ini_before)
            save()

            # A reload finds the map once, in its file, and nothing to tell.
            self.assertEqual(trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)[0], 0)
            self.assertTrue(wait_for(lambda: "moved to" not in status()), status())
            self.assertEqual(board_text(PROBLEMS), "", "nothing named twice")
            self.assertEqual(board_text(COMBO), "dartsgame.exe (maps\\dartsgame.ini)")
            u.close()
        if not STANDIN:
            return
        # Another copy with its own settings and the file in its maps folder:
        # a dart at SI20 and one at T20 with the game in front.
        script = ('controller board "PC-DARTS" axes=3\n'
                  "at 5000 board press 0\nat 5030 board release 0\n"
                  "at 6000 board press 24\nat 6030 board release 24\n")
        with harness.Utility("board-window-shared", script=script) as other:
            maps = os.path.join(other.folder, "maps")
            os.makedirs(maps)
            with open(os.path.join(maps, "dartsgame.ini"), "wb") as f:
                f.write(saved_text)
            game = Game(os.path.dirname(other.trace_path), "dartsgame.exe", "Darts Game", other.log)
            try:
                self.assertTrue(wait_for(game.ready, 30), "the stand-in game started")
                other.start()
                other.wait_for_setup()
                other.sleep_until(4000)
                self.assertTrue(game.come_to_front(5), "the game comes to the front")
                self.late(other, 5000)
                other.sleep_until(7000)
                self.assertTrue(wait_for(lambda: len(game.downs()) >= 2, 5), game.text())
                self.assertEqual(game.downs(), [ord("G"), ord("5")], "the saved map's keys")
            finally:
                game.stop()

    def test_status_in_japanese(self):
        with Utility("board-window-ja", "controller board \"PC-DARTS\" axes=3\n", JAPANESE) as u:
            u.start()
            u.wait_for_setup()
            self.assertTrue(show_board())
            self.assertIn("ダーツボード接続中", status())
            rect, _, _ = board_rect()
            crop(screenshot("shot-ja.png"), rect, "board-ja.png")


if __name__ == "__main__":
    unittest.main()
