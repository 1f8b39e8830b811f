"""The throw log, the session's figures and the heat map of the real
velmorastine.exe under Wine. Darts from the scripted test board become rows
of throws\\YYYY-MM.csv beside the exe, read back here byte for byte (the
mark, CRLF, the quoting) and field by field; a dart of the pause is a
"not sent: paused" row; [LOG] Throws=0 writes nothing, not even the folder;
a folder that cannot be written is one problem in the board window's list
while every key is still sent, and a reload tries again. The figures are
the text of a control of their own; the heat map is checked on
screenshots at 96 and 144 dpi, and Reset, by its button and by the
right-click menu, clears both."""

import csv
import io
import os
import re
import shutil
import time
import unittest

import harness
from test_board_window import (Layout, Utility, board_rect, board_text, crop, screenshot,
                               set_dpi, show_board, wait_for, ARTIFACTS, WM_COMMAND)
from test_tray import Trayer, trayctl, run, click, ENGLISH

IDM_PAUSE, IDM_RELOAD_SETTINGS = 40006, 40004
PROBLEMS, FIGURES = 3, 7
T20, T19, SI20, SO9, D16, DBULL, UP = 24, 29, 0, 65, 22, 80, 88
HEADER = "time,segment,number,bed,multiplier,points,key,code,program,section,fate"
TIME = re.compile(r"^(\d{4})-(\d\d)-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d)$")
# The heat map's ends (board_window/heat_map.h).
HOT, COLD = "rgb(250,140,110)", "rgb(230,230,230)"


def script(*darts):
    """A board that throws each (time, button) dart."""
    return 'controller board "PC-DARTS" axes=3\n' + "".join(
        "at %d board press %d\nat %d board release %d\n" % (at, b, at + 50, b) for at, b in darts)


def log_files(u):
    folder = os.path.join(u.folder, "throws")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else None


def rows_of(data):
    """The file's rows after its header, as csv reads them."""
    return list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))[1:]


def local_offset():
    """The UTC offset of the time zone the session runs in, as ISO writes it."""
    z = time.strftime("%z")
    return z[:3] + ":" + z[3:]


def colour_share(shot, box, colour):
    """The share of the pixels in box (x, y, w, h) of exactly that colour."""
    x, y, w, h = box
    _, out = run("convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fill", "black",
                 "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:mean]",
                 "info:")
    return float(out or 0)


def line(text):
    """A figures' line as written here, with the no-break spaces that keep
    each figure with its name."""
    for words in (": ", "3-dart average", "Most hit"):
        text = text.replace(words, words.replace(" ", "\u00a0"))
    return text


def sent_keys(u):
    return [k.vk for k in u.keys() if k.down]


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class ThrowLogTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNone(harness.missing_tools(trayctl=True))

    def test_darts_and_control_buttons_become_rows(self):
        # T20 by the game's map, the bull and a control button by
        # [KEYCODE], then a dart of the pause.
        darts = script((6000, T20), (7000, DBULL), (8000, UP), (9000, SO9), (12000, D16))
        ini = "[dartsgame.exe]\r\nT20=A\r\n"
        with Utility("throw-log-rows", darts, ENGLISH, ini=ini) as u:
            game = harness.Game(os.path.dirname(u.keys_path), "dartsgame.exe", "Darts Game", u.log)
            try:
                u.start()
                u.wait_for_setup()
                self.assertTrue(wait_for(game.ready, 30), "the stand-in game started")
                self.assertTrue(game.come_to_front(5), "the game in front")
                u.sleep_until(10500)
                self.assertEqual(trayctl("send", WM_COMMAND, IDM_PAUSE, 0)[0], 0)
                u.sleep_until(13500)
                self.assertEqual(trayctl("send", WM_COMMAND, IDM_PAUSE, 0)[0], 0)
                self.assertEqual(u.close(), 0)
                time.sleep(0.2)
                u.stop_keyrec()
            finally:
                game.stop()
            self.assertEqual(sent_keys(u), [ord("A"), 0x77, 0x21], "T20, DBULL and SO9 typed")
            self.assertNotIn("[LOG]", u.ini_text(), "the start's write-back adds no [LOG]")
            files = log_files(u)
            self.assertEqual(len(files or []), 1, files)
            with open(os.path.join(u.folder, "throws", files[0]), "rb") as f:
                data = f.read()

        self.assertTrue(data.startswith(b"\xef\xbb\xbf" + HEADER.encode() + b"\r\n"),
                        "the mark and the header")
        self.assertTrue(data.endswith(b"\r\n"))
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), "CRLF, never a bare LF")
        rows = rows_of(data)
        self.assertEqual([r[1:] for r in rows], [
            ["T20", "20", "Triple", "3", "60", "A", "65", "dartsgame.exe", "dartsgame.exe", "sent"],
            ["DBULL", "25", "Double", "2", "50", "F8", "119", "dartsgame.exe", "KEYCODE", "sent"],
            ["UP", "0", "Button", "0", "0", "", "0", "dartsgame.exe", "KEYCODE", "not sent: no key"],
            ["SO9", "9", "SingleOuter", "1", "9", "PgUp", "33", "dartsgame.exe", "KEYCODE", "sent"],
            ["D16", "16", "Double", "2", "32", "'=", "187", "dartsgame.exe", "KEYCODE",
             "not sent: paused"],
        ])
        for r in rows:
            found = TIME.match(r[0])
            self.assertIsNotNone(found, r[0])
            self.assertEqual(files[0], "%s-%s.csv" % found.group(1, 2), "the month's file")
            self.assertEqual(found.group(3), local_offset(), "the offset from UTC")

    def test_throws_0_writes_nothing(self):
        with Utility("throw-log-off", script((4000, T20)), ENGLISH,
                     ini="[LOG]\r\nThrows=0\r\n") as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(5500)
            self.assertEqual(u.close(), 0)
            time.sleep(0.2)
            u.stop_keyrec()
            self.assertEqual(sent_keys(u), [190], "the dart typed its key")
            self.assertIsNone(log_files(u), "no folder")
            self.assertIn("[LOG]\r\nThrows=0\r\n", u.ini_text(), "the file as the player wrote it")

    def test_a_folder_that_cannot_be_written_is_a_problem_and_every_key_is_sent(self):
        tray = Trayer()
        tray.start()
        self.addCleanup(tray.stop)
        darts = script((5000, T20), (6000, SI20), (12000, T19))
        with Utility("throw-log-unwritable", darts, ENGLISH) as u:
            # A file where the folder would be.
            blocker = os.path.join(u.folder, "throws")
            with open(blocker, "w") as f:
                f.write("not a folder")
            u.start()
            u.wait_for_setup()
            u.sleep_until(7000)
            self.assertTrue(show_board())
            self.assertTrue(wait_for(lambda: "1 problem" in (board_text(PROBLEMS) or "")),
                            board_text(PROBLEMS))
            lines = [l for l in u.debug_lines() if "throw log" in l]
            self.assertEqual(len(lines), 1, "one line for two darts: %s" % lines)
            self.assertIn("throw log off until a reload: throws CreateDirectoryA returned", lines[0])
            # Mended, and reloaded: the next dart has its row.
            os.remove(blocker)
            self.assertEqual(trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)[0], 0)
            self.assertTrue(wait_for(lambda: board_text(PROBLEMS) == ""), board_text(PROBLEMS))
            u.sleep_until(13000)
            self.assertEqual(u.close(), 0)
            time.sleep(0.2)
            u.stop_keyrec()
            self.assertEqual(len([k for k in sent_keys(u)]), 2,
                             "T20 and SI20 typed; T19 came to the board window")
            files = log_files(u)
            self.assertEqual(len(files), 1, files)
            with open(os.path.join(u.folder, "throws", files[0]), "rb") as f:
                self.assertEqual([r[1] for r in rows_of(f.read())], ["T19"])

    def figures_and_heat_map(self, dpi):
        """The figures after known darts, the heat map over them, and both
        cleared by Reset; the window's picture kept at this dpi."""
        tray = Trayer()
        tray.start()
        self.addCleanup(tray.stop)
        set_dpi(dpi)
        self.addCleanup(set_dpi, 96)
        darts = script((6000, T20), (7000, T20), (8000, SI20), (9000, DBULL), (10000, T20),
                       (11000, T19), (30000, T19))
        with Utility("throw-log-figures-%d" % dpi, darts, ENGLISH) as u:
            u.start()
            u.wait_for_setup()
            self.assertTrue(show_board())
            rect, _, _ = board_rect()
            layout = Layout(rect, dpi)
            self.assertEqual(board_text(FIGURES),
                             line("Darts: 0   Points: 0   3-dart average: 0.00\r\nTrebles: 0%   "
                                  "Doubles: 0%   Bulls: 0   Most hit: none"))
            u.sleep_until(12000)
            figures = line("Darts: 6   Points: 307   3-dart average: 153.50\r\nTrebles: 67%   "
                           "Doubles: 17%   Bulls: 1   Most hit: T20 (3)")
            self.assertTrue(wait_for(lambda: board_text(FIGURES) == figures), board_text(FIGURES))
            plain = screenshot("plain-%d.png" % dpi)
            self.assertLess(colour_share(plain, layout.box("T20"), HOT), 0.1, "no heat yet")

            click(*layout.at(*layout.heat_map), 1)
            hot = lambda: colour_share(screenshot("heat-%d.png" % dpi), layout.box("T20"), HOT)
            self.assertTrue(wait_for(lambda: hot() > 0.5), "T20, hit most, in the hot colour")
            shot = os.path.join(ARTIFACTS, "heat-%d.png" % dpi)
            self.assertGreater(colour_share(shot, layout.box("D11"), COLD), 0.5, "D11 never hit")
            crop(shot, rect, "heat-map-%d.png" % dpi)

            # Reset by its button at 96 dpi, by the right-click menu at 144.
            if dpi == 96:
                click(*layout.at(*layout.reset), 1)
            else:
                click(*layout.at(layout.heat_map[0], layout.heat_map[1] - 60 * dpi // 96), 3)
                self.assertEqual(trayctl("menu", 5000)[0], 0, "the right-click menu shows")
                run("xdotool", "key", "Up", "Return")
            self.assertTrue(wait_for(lambda: board_text(FIGURES).startswith(line("Darts: 0 "))),
                            board_text(FIGURES))
            self.assertTrue(wait_for(lambda: hot() < 0.1), "the heat map cleared")
            u.sleep_until(31000)
            self.assertTrue(wait_for(lambda: board_text(FIGURES).startswith(line("Darts: 1 "))),
                            board_text(FIGURES))
            self.assertIn(line("Most hit: T19 (1)"), board_text(FIGURES),
                          "a session from the reset on")
            self.assertEqual(u.close(), 0)
            self.assertNotIn("Heat", u.ini_text(), "the box's state is the run's alone")

    def test_figures_and_heat_map_at_96_dpi(self):
        self.figures_and_heat_map(96)

    def test_figures_and_heat_map_at_144_dpi(self):
        self.figures_and_heat_map(144)


if __name__ == "__main__":
    unittest.main()
