"""The tray menu's pause and start-with-Windows items and the balloons, on
the real velmorastine.exe under Wine, with trayer as the notification-area
host and the scripted test board.

- Pause: chosen from the menu between darts; no key while paused, none
  late at resume; the tip reads "velmorastine: paused" and the icon greys,
  and both come back.
- Start with Windows: the value in the user's Run key, read back with
  `reg query`; a value that names another place is pointed here.
- Balloons: Wine's notification area shows each balloon as a tooltip
  window of its own (TTS_BALLOON), which trayctl watches for and reads: a
  board lost and another plugged in give two, a start without a board
  none, a reload its own, with the problems it found in the file.
- The front: with a stand-in game in front, a menu choice hands the front
  back to the game, which then gets every dart's key, an Alt among them;
  while the hidden tray window is in front, a dart sends nothing and the
  board is still read.
- Darts into the open menu: each is read and judged as it lands, told as
  not sent since our own window is in front, and never typed later: not
  once the menu is dismissed, nor once Pause or Exit is chosen from it;
  the darts after the menu reach the game."""

import os
import shutil
import subprocess
import time
import unittest

import harness
from test_tray import ENGLISH, JAPANESE, Trayer, click, run, screenshot, trayctl, wait_for

RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"


# A name no key has, and a timing that is no number.
TWO_MISTAKES = b"[KEYCODE]\r\nSI20=Foo\r\n[CONFIG]\r\nKeyOnTime=abc\r\n"

SI20, T20 = 0, 24
SO20, D20 = harness.button_named("SO20"), harness.button_named("D20")
GAME_CLASS = "velmorastine_standin_game"
AFTER_MENU_MS = 13000
DART_GAP_MS = 400

# The menu held open over a game with darts thrown into it (script ms):
# opened at MENU_OPEN_MS, the darts of MENU_DARTS into it, closed 2.5 s
# after the last, then the darts of AFTER_MENU_DARTS. A key of its own for
# each button.
MENU_OPEN_MS = 3000
MENU_DARTS = [(9000, D20), (9500, SI20), (10000, SO20)]
AFTER_MENU_DARTS = [(16000, T20), (16400, D20), (16800, SI20)]
MENU_DART_KEYS = "[KEYCODE]\r\nD20=65\r\nSI20=66\r\nSO20=67\r\nT20=68\r\n"
AFTER_MENU_KEYS = [(T20, 68), (D20, 65), (SI20, 66)]  # AFTER_MENU_DARTS' keys
MENU_DART_LINES = ["velmorastine: %s [KEYCODE] not sent: velmorastine's own window is in front"
                   % dart for dart in ("D20 -> A (65)", "SI20 -> B (66)", "SO20 -> C (67)")]


def darts(*throws):
    """Script lines for darts on the board: (ms, button, held ms) each."""
    return "".join("at %d board press %d\nat %d board release %d\n" % (at, b, at + held, b)
                   for at, b, held in throws)


def tips():
    rc, out = trayctl("tip")
    return out.splitlines() if rc == 0 else []


def coloured_share(path):
    """The share of a picture's pixels in strong colour (HSL saturation over
    30 %): the panel's light background and greys have none."""
    _, out = run("convert", path, "-colorspace", "HSL", "-channel", "G", "-separate", "+channel",
                 "-threshold", "30%", "-format", "%[fx:mean]", "info:")
    return float(out)


class Balloons:
    """trayctl watching for balloons in the background, its lines in a file."""

    def __init__(self, folder, seconds):
        self.path = os.path.join(folder, "balloons.txt")
        self.file = open(self.path, "wb")
        self.process = subprocess.Popen(
            [harness.WINE, harness.TRAYCTL, "balloons", str(int(seconds * 1000))],
            stdout=self.file, stderr=subprocess.DEVNULL)

    def lines(self):
        with open(self.path, "rb") as f:
            return f.read().decode("utf-8").splitlines()

    def texts(self):
        """Each balloon's text. Its title is checked where it can be read:
        Wine's tooltips answer TTM_GETTITLE with nothing."""
        out = []
        for line in self.lines():
            title, _, text = line.partition("|")
            if title not in ("", "velmorastine"):
                raise AssertionError("a balloon titled %r" % title)
            out.append(text)
        return out

    def wait_count(self, count, timeout):
        return wait_for(lambda: len(self.lines()) >= count, timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.file.close()
        return self.lines()


class Utility(harness.Utility):
    """The exe in a fresh folder, in a locale, with the test board unless
    told otherwise."""

    runs = 0

    def __init__(self, script=None, locale=ENGLISH, board=True, keys=False, ini=None):
        Utility.runs += 1
        super().__init__("tray-items-%d" % Utility.runs, script=script, board=board, keys=keys,
                         ini=ini)
        self.locale = locale

    def env(self):
        return dict(super().env(), LC_ALL=self.locale)


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class TrayItemsTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNone(harness.missing_tools(board=True, keys=True, trayctl=True))
        self.tray = Trayer()
        self.tray.start()
        self.addCleanup(self.tray.stop)

    def start(self, **options):
        u = Utility(**options)
        self.addCleanup(u.__exit__)
        u.start()
        self.assertEqual(trayctl("find", 20000)[0], 0, "the tray window appears")
        if u.board:
            u.wait_for_setup()
        self.assertTrue(wait_for(self.tray.icons, 20), "the icon docks")
        self.utility = u
        return u

    def choose(self, key):
        """Opens the menu with a right click on the icon and chooses an item
        by its mnemonic."""
        self.open_menu()
        self.close_menu(key)

    def open_menu(self):
        x, y = self.tray.icon_centre()
        click(x, y, 3)
        self.assertEqual(trayctl("menu", 5000)[0], 0, "the menu opens")

    def close_menu(self, key):
        """Closes the open menu with a key: an item's mnemonic, or Escape."""
        run("xdotool", "key", key)
        self.assertEqual(trayctl("no-menu", 5000)[0], 0, "the menu closes")
        # The pointer leaves the icon, whose tip would otherwise come up over
        # it, in the captures of the icon, whenever the machine is slow.
        run("xdotool", "mousemove", "0", "0")

    def hold_menu_open(self, u, at_ms, darts_ms, until_ms):
        """Opens the menu at the script's at_ms, before the darts of
        darts_ms, and keeps it open until until_ms; the debug lines written
        while it was open."""
        u.sleep_until(at_ms)
        self.open_menu()
        self.assertLess((time.monotonic() - u.setup_seen_at) * 1000, darts_ms - 500,
                        "the menu opened before the darts")
        u.sleep_until(until_ms)
        self.assertEqual(trayctl("menu", 0)[0], 0, "the menu stayed open while the darts flew")
        return u.debug_lines()

    def icon_saturation(self, name, settled=lambda share: True):
        """The coloured share of the icon as the tray host shows it. The host
        repaints its icon some time after the utility changed it, the later
        the busier the machine: captures are taken until one is settled (or
        for 10 s), and the last is kept for the assertion."""
        icons = wait_for(self.tray.icons, 10)
        self.assertTrue(icons)
        path = os.path.join(harness.BUILD_DIR, "e2e-artifacts", "tray", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        shares = []

        def capture():
            run("import", "-window", icons[0], path)
            shares.append(coloured_share(path))
            # Two captures alike: the host is not half way through a repaint.
            return (len(shares) > 1 and abs(shares[-1] - shares[-2]) < 0.005
                    and settled(shares[-1]))
        harness.wait_for(capture, 10, 0.1)
        return shares[-1]

    def assert_tip(self, expected, note):
        self.assertEqual(wait_for(lambda: tips() == [expected], 10), True,
                         "%s: %r" % (note, tips()))

    def start_game(self):
        """A stand-in game, started before the utility. It comes to the
        front once the utility's icon docked: docking gives the front to the
        notification area's window of the icon."""
        folder = os.path.join(harness.BUILD_DIR, "e2e-work", "tray-items-game-%d" % Utility.runs)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        log = open(os.path.join(folder, "game.out"), "wb")
        self.addCleanup(log.close)
        game = harness.Game(folder, "dartsgame.exe", "Darts Game", log)
        self.addCleanup(game.stop)
        self.assertTrue(wait_for(game.ready, 60), "the stand-in game starts")
        return game

    def test_pause_and_resume_around_darts(self):
        # Button 0 before the pause, 1 and the held-repeat 85 during it, 3
        # after it; 85's fires come due while paused. A game is in front,
        # and gets the front back after each menu.
        script = 'controller board "PC-DARTS 1"\n' + darts(
            (1500, 0, 30), (6000, 1, 30), (6500, 85, 1500), (12500, 3, 30))
        game = self.start_game()
        u = self.start(script=script, locale=JAPANESE, keys=True)
        self.assertTrue(game.come_to_front(5), "the game comes to the front")
        plain = self.icon_saturation("icon-plain.png")

        u.sleep_until(2500)
        self.choose("p")
        self.assert_front_back_on_the_game()
        self.assert_tip("velmorastine: paused", "paused")
        paused = self.icon_saturation("icon-paused.png", lambda share: share == 0)
        u.sleep_until(9500)
        self.choose("p")
        self.assert_front_back_on_the_game()
        self.assert_tip("velmorastine", "resumed")
        resumed = self.icon_saturation("icon-resumed.png", lambda share: share > 0.05)
        u.sleep_until(14000)
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()

        downs = [k.vk for k in u.keys() if k.down]
        self.assertEqual(downs, [79, 105], "button 0's key and button 3's, nothing between")
        self.assertEqual(game.downs(), [79, 105], "both reach the game")
        lines = u.debug_lines()
        self.assertEqual([l for l in lines if l in ("velmorastine: paused", "velmorastine: resumed")],
                         ["velmorastine: paused", "velmorastine: resumed"])
        # Each dart of the pause is told as not sent; none is sent late.
        self.assertIn("velmorastine: SI12 -> PgDn (34) [KEYCODE] not sent: paused", lines)
        self.assertGreater(plain, 0.05, "the plain icon is in colour")
        self.assertEqual(paused, 0, "the paused icon is grey")
        # Not the same figure as the first capture's: a tray host that has not
        # yet drawn its panel behind a new icon shows it on black, where its
        # blended edge pixels count as coloured.
        self.assertGreater(resumed, 0.05, "the colour comes back")

    def reg_value(self):
        """The Run key's "velmorastine" text, or None when there is none."""
        rc, out = run(harness.WINE, "reg", "query", RUN_KEY, "/v", "velmorastine")
        if rc != 0:
            return None
        found = [l.split("REG_SZ", 1)[1].strip() for l in out.splitlines() if "REG_SZ" in l]
        return found[0] if found else None

    def test_start_with_windows_on_and_off(self):
        run(harness.WINE, "reg", "delete", RUN_KEY, "/v", "velmorastine", "/f")
        self.addCleanup(run, harness.WINE, "reg", "delete", RUN_KEY, "/v", "velmorastine", "/f")
        u = self.start(board=False, locale=JAPANESE)  # the Japanese menu has the mnemonics
        here = '"%s"' % harness.windows_path(u.exe)

        self.choose("s")
        self.assertEqual(wait_for(lambda: (self.reg_value() or "").lower() == here.lower(), 10),
                         True, "on: %r" % self.reg_value())
        self.choose("s")
        self.assertEqual(wait_for(lambda: self.reg_value() is None, 10), True, "off")
        # A copy that was moved: the value names another place, so the item
        # shows off, and choosing it points the value here.
        self.assertEqual(run(harness.WINE, "reg", "add", RUN_KEY, "/v", "velmorastine", "/d",
                             '"C:\\old place\\velmorastine.exe"', "/f")[0], 0)
        self.choose("s")
        self.assertEqual(wait_for(lambda: (self.reg_value() or "").lower() == here.lower(), 10),
                         True, "pointed here: %r" % self.reg_value())
        self.assertTrue(trayctl("alive")[0] == 0)

    def test_a_board_lost_and_another_plugged_in_give_two_balloons(self):
        script = ('controller board "PC-DARTS 1" disappear=3000\n'
                  'controller board2 "PC-DARTS 2" appear=8000\n')
        u = self.start(script=script)
        watch = Balloons(os.path.dirname(u.trace_path), 25)
        self.addCleanup(watch.stop)
        self.assertTrue(watch.wait_count(1, 10), "the first balloon shows")
        u.sleep_until(8500)
        self.assertEqual(trayctl("devchange", "arrival")[0], 0)
        self.assertTrue(watch.wait_count(2, 10), "the second balloon shows")
        time.sleep(3)  # and no third
        watch.stop()
        self.assertEqual(watch.texts(), ["Dartboard disconnected", "Dartboard connected"])

    def test_a_start_without_a_board_shows_no_balloon(self):
        u = self.start(board=False)
        watch = Balloons(os.path.dirname(u.trace_path), 8)
        self.addCleanup(watch.stop)
        self.assert_tip("velmorastine: no dartboard", "the tip says it")
        watch.process.wait(30)
        self.assertEqual(watch.stop(), [])

    def test_a_reload_is_told_by_a_balloon(self):
        u = self.start(board=False, locale=JAPANESE)
        watch = Balloons(os.path.dirname(u.trace_path), 40)
        self.addCleanup(watch.stop)
        self.assertTrue(wait_for(lambda: os.path.exists(u.ini), 10))
        self.choose("r")
        self.assertTrue(watch.wait_count(1, 10), "the reload's balloon shows")
        os.remove(u.ini)
        self.choose("r")
        self.assertTrue(watch.wait_count(2, 10), "the second reload's balloon shows")
        # A file with two mistakes, written by hand before the third reload.
        with open(u.ini, "wb") as f:
            f.write(TWO_MISTAKES)
        self.choose("r")
        self.assertTrue(watch.wait_count(3, 10), "the third reload's balloon shows")
        watch.stop()
        self.assertEqual(watch.texts(), ["設定を再読み込みしました",
                                         "設定ファイルを読めないため、既定のキーを使います",
                                         "設定を再読み込みしました。問題が 2 件あります（「ボードを表示」で確認できます）"])

    def test_r_in_the_english_menu_reloads_and_the_balloon_counts_the_problems(self):
        u = self.start(board=False)
        watch = Balloons(os.path.dirname(u.trace_path), 30)
        self.addCleanup(watch.stop)
        self.assertTrue(wait_for(lambda: os.path.exists(u.ini), 10))
        with open(u.ini, "wb") as f:
            f.write(TWO_MISTAKES)
        # R in the open English menu, its mnemonic.
        self.choose("r")
        self.assertTrue(watch.wait_count(1, 10), "the reload's balloon shows")
        watch.stop()
        self.assertEqual(watch.texts(), ["Settings reloaded: 2 problems (see Show board)"])

    def front(self):
        rc, out = trayctl("front")
        return out if rc == 0 else None

    def assert_front_back_on_the_game(self):
        self.assertEqual(wait_for(lambda: self.front() == GAME_CLASS, 5), True,
                         "the front is back on the game: %s" % self.front())

    def test_the_front_goes_back_to_the_game_and_no_dart_reaches_our_own_window(self):
        # SI20 is Alt. Two darts while the hidden tray window is in front;
        # then, after a reload chosen from the menu over the game, an Alt
        # and eight more.
        after = [(AFTER_MENU_MS + i * DART_GAP_MS, SI20 if i == 0 else T20, 30) for i in range(9)]
        script = 'controller board "PC-DARTS 1"\n' + darts((5000, SI20, 30), (5600, T20, 30),
                                                           *after)
        game = self.start_game()
        u = self.start(script=script, locale=JAPANESE, keys=True,
                       ini="[KEYCODE]\r\nSI20=Alt\r\nT20=65\r\n")
        # The hidden window in front, as a start left it before.
        self.assertEqual(trayctl("to-front")[0], 0)
        self.assertEqual(self.front(), "window", "the hidden tray window is in front")
        self.assertLess((time.monotonic() - u.setup_seen_at) * 1000, 4500, "before the darts")
        u.sleep_until(6200)
        self.assertTrue(game.come_to_front(5), "the game comes to the front")
        self.choose("r")
        self.assert_front_back_on_the_game()
        self.assertLess((time.monotonic() - u.setup_seen_at) * 1000, AFTER_MENU_MS - 300,
                        "the menu closed before the darts")
        u.sleep_until(after[-1][0] + 800)
        in_front = self.front()
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()

        lines = u.debug_lines()
        for line in ("velmorastine: SI20 -> Alt (18) [KEYCODE] not sent: velmorastine's own window "
                     "is in front",
                     "velmorastine: T20 -> A (65) [KEYCODE] not sent: velmorastine's own window is "
                     "in front"):
            self.assertIn(line, lines)
        self.assertEqual(in_front, GAME_CLASS, "still the game's at the end")
        wanted = [18] + [65] * 8
        self.assertEqual(game.downs(), wanted, "the game gets the Alt and all eight after it")
        self.assertEqual([k.vk for k in u.keys() if k.down], wanted, "and nothing else was sent")
        # The board is read throughout: a window in keyboard-menu mode held
        # the loop for 5 to 9 s. The idle loop reads once a second, and a
        # busy machine can hold it a little longer.
        base = u.base()
        reads = [l.tick - base for l in u.trace()
                 if l.device == "board" and l.what == "GetDeviceData"]
        during = [t for t in reads if 4500 <= t <= after[-1][0]]
        gaps = [b - a for a, b in zip(during, during[1:])]
        self.assertTrue(gaps)
        self.assertLess(max(gaps), 3000, "the longest time without a read of the board, ms")

    def darts_read_at(self, u, throws):
        """ms from each press of the darts (script ms, button) to the read
        that took it."""
        base = u.base()
        return [r.read_tick - r.stamp for r in u.records()
                if r.data & 0x80 and (r.stamp - base, r.ofs - 48) in throws]

    def test_darts_into_the_open_menu_are_read_at_once_and_never_typed(self):
        # Three darts while the menu is open over the game, which is closed
        # with Escape; then three more, which reach the game.
        script = 'controller board "PC-DARTS 1"\n' + darts(
            *[(at, b, 30) for at, b in MENU_DARTS + AFTER_MENU_DARTS])
        game = self.start_game()
        u = self.start(script=script, locale=JAPANESE, keys=True, ini=MENU_DART_KEYS)
        self.assertTrue(game.come_to_front(5), "the game comes to the front")
        said = self.hold_menu_open(u, MENU_OPEN_MS, MENU_DARTS[0][0], MENU_DARTS[-1][0] + 2500)
        self.close_menu("Escape")
        self.assert_front_back_on_the_game()
        self.assertLess((time.monotonic() - u.setup_seen_at) * 1000, AFTER_MENU_DARTS[0][0] - 500,
                        "the menu closed before the darts after it")
        u.sleep_until(AFTER_MENU_DARTS[-1][0] + 800)
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()

        read_after = self.darts_read_at(u, MENU_DARTS)
        print("\ndarts into the open menu: read %s ms after the press; %d of their %d lines "
              "written while it was open" % (read_after, len([l for l in said if " -> " in l]),
                                             len(MENU_DARTS)))
        self.assertEqual(len(read_after), len(MENU_DARTS), "each dart read")
        self.assertLessEqual(max(read_after), 1000, "read at once, not once the menu closed")
        for line in MENU_DART_LINES:
            self.assertIn(line, said, "judged while the menu was open")
        wanted = [vk for _, vk in AFTER_MENU_KEYS]
        self.assertEqual([l for l in u.debug_lines() if " -> " in l], MENU_DART_LINES + [
            "velmorastine: %s -> %s (%d) [KEYCODE]" % (name, chr(vk), vk)
            for name, vk in zip(("T20", "D20", "SI20"), wanted)], "and never again")
        self.assertEqual(game.downs(), wanted, "the game gets the darts after the menu alone")
        self.assertEqual([k.vk for k in u.keys() if k.down], wanted, "and nothing else was sent")

    def test_a_dart_thrown_into_the_menu_is_not_typed_after_pause_or_exit(self):
        rows = [
            # the item's mnemonic in the Japanese menu, note, the choice ends the utility
            ("p", "Pause", False),
            ("x", "Exit", True),
        ]
        # One of MENU_DARTS while the menu is open, the item chosen 2.5 s
        # later; after the pause, a dart more.
        (at, button), line = MENU_DARTS[1], MENU_DART_LINES[1]
        script = 'controller board "PC-DARTS 1"\n' + darts((at, button, 30),
                                                           (AFTER_MENU_DARTS[0][0], T20, 30))
        for key, note, ends in rows:
            with self.subTest(note):
                game = self.start_game()
                u = self.start(script=script, locale=JAPANESE, keys=True, ini=MENU_DART_KEYS)
                try:
                    self.assertTrue(game.come_to_front(5), "the game comes to the front")
                    self.hold_menu_open(u, MENU_OPEN_MS, at, at + 2500)
                    self.close_menu(key)
                    if ends:
                        self.assertEqual(u.wait_exit(20), 0, "Exit ends the run")
                    else:
                        self.assert_front_back_on_the_game()
                        u.sleep_until(AFTER_MENU_DARTS[0][0] + 1500)
                        self.assertEqual(u.close(), 0)
                    time.sleep(0.5)  # anything sent late, as the recorder sees it
                finally:
                    # The next row's run needs the single instance gone.
                    u.__exit__()
                    game.stop()
                lines = u.debug_lines()
                self.assertEqual([k.vk for k in u.keys() if k.down], [], "nothing typed")
                self.assertEqual(game.downs(), [])
                self.assertIn(line, lines, "the dart of the menu not sent")
                if not ends:
                    self.assertIn("velmorastine: paused", lines)
                    self.assertIn("velmorastine: T20 -> D (68) [KEYCODE] not sent: paused", lines)


if __name__ == "__main__":
    unittest.main()
