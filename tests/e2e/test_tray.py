"""The tray window of the real velmorastine.exe under Wine, on the session's
virtual X display with trayer as the notification-area host: the icon
docks, its right-button menu shows in the user's language and opens the
settings file, reloads it or ends the utility, other clicks and other
programs' messages do what they should, the icon goes with the window
however it ends, and a new notification area gets the icon back.

Clicks are real X events (xdotool). trayctl.exe (tests/tools) is "another
program": it finds the tray window, sends it messages and looks for the
popup menu. Artifacts (screenshots) go to the build tree."""

import os
import subprocess
import sys
import time
import unittest

import harness

TRAYCTL = harness.TRAYCTL
ARTIFACTS = os.path.join(harness.BUILD_DIR, "e2e-artifacts", "tray")
REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

WM_DESTROY, WM_CLOSE, WM_QUIT, WM_ENDSESSION, WM_COMMAND = 0x0002, 0x0010, 0x0012, 0x0016, 0x0111
IDM_EXIT = 40002
# Wine takes the user's UI language, and so the menu's, from the locale.
JAPANESE, ENGLISH = "ja_JP.UTF-8", "en_US.UTF-8"
MENU_TEXTS = {
    JAPANESE: ["40005 ボードを表示(&B)", "40006 一時停止(&P)", "40007 Windows の起動時に開始(&S)", "0",
               "40003 設定ファイルを開く(&O)", "40004 設定の再読み込み(&R)", "0", "40002 終了(&X)"],
    ENGLISH: ["40005 &Show board", "40006 &Pause", "40007 Start with &Windows", "0",
              "40003 &Open settings file", "40004 &Reload settings", "0", "40002 E&xit"],
}
# The in-depth guide's pictures (docs/PLAYING.md): the panel and the menu above it.
DOCS_PICTURES = {JAPANESE: "tray-menu.png", ENGLISH: "tray-menu-en.png"}


def wait_for(condition, timeout):
    """harness.wait_for at a pace that suits a subprocess per look."""
    return harness.wait_for(condition, timeout, step=0.1)


def run(*command, timeout=30, env=None, encoding="latin-1"):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=timeout, env=env)
    return done.returncode, done.stdout.decode(encoding).strip()


def trayctl(*args, timeout=30, **options):
    """(exit code, output) of trayctl.exe under Wine."""
    return run(harness.WINE, TRAYCTL, *[str(a) for a in args], timeout=timeout, **options)


def in_locale(locale):
    return dict(os.environ, LC_ALL=locale)


windows_path = harness.windows_path


def screenshot(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, name)
    run("import", "-window", "root", path)
    return path


class Trayer:
    """A notification-area host docked at the bottom right of the display."""

    def __init__(self):
        self.process = None

    def start(self):
        # A busy machine of two cores can take many seconds to show the
        # panel; a trayer that ended without one (the last one's tray still
        # being let go) is started again.
        for _ in range(2):
            self.process = subprocess.Popen(
                ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                 "--width", "200", "--heighttype", "pixel", "--height", "32",
                 "--SetDockType", "true", "--transparent", "false", "--tint", "0x808080"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if wait_for(lambda: self.panel() or self.process.poll() is not None, 30) \
                    and self.panel():
                return
            if self.process.poll() is None:
                break
        raise AssertionError("trayer shows no panel")

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(10)
            self.process = None
            wait_for(lambda: self.panel() is None, 10)

    def panel(self):
        """The panel's X window id, or None."""
        rc, out = run("xdotool", "search", "--classname", "^panel$")
        return out.split()[0] if rc == 0 and out else None

    def icons(self):
        """X window ids of the Windows icons docked in the panel."""
        panel = self.panel()
        if panel is None:
            return []
        _, tree = run("xwininfo", "-id", panel, "-tree")
        return [line.split()[0] for line in tree.splitlines() if '"explorer.exe"' in line]

    def icon_centre(self):
        icons = wait_for(self.icons, 20)
        if not icons:
            raise AssertionError("no icon docked in the notification area")
        _, out = run("xdotool", "getwindowgeometry", "--shell", icons[0])
        g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(g["X"]) + int(g["WIDTH"]) // 2, int(g["Y"]) + int(g["HEIGHT"]) // 2


# A press that follows the last one closer than the double-click time
# (500 ms) at the same place is a double click, which opens no menu.
DOUBLE_CLICK_GAP = 0.6
last_click = [0.0]


def click(x, y, button, repeat=1):
    """Moves there, lets the move arrive, then clicks."""
    time.sleep(max(0.0, last_click[0] + DOUBLE_CLICK_GAP - time.monotonic()))
    run("xdotool", "mousemove", str(x), str(y), "sleep", "0.1", "click", "--repeat", str(repeat),
        "--delay", "80", str(button))
    last_click[0] = time.monotonic()


class Utility(harness.Utility):
    """velmorastine.exe run from a folder of its own (so its ini lands
    there), without the test board, in a locale (Japanese unless told); its
    window found by trayctl."""

    runs = 0

    def __init__(self, locale=JAPANESE):
        Utility.runs += 1
        super().__init__("tray-%d" % Utility.runs, board=False)
        self.locale = locale
        self.start()
        rc, _ = trayctl("find", 20000)
        if rc != 0:
            self.kill()
            raise AssertionError("the tray window did not appear")

    def env(self):
        return dict(super().env(), LC_ALL=self.locale)

    def running(self):
        return self.process.poll() is None

    def ended_with(self, timeout=15):
        """The Windows exit code, or None when it did not end in time."""
        try:
            return self.wait_exit(timeout)
        except AssertionError:
            return None

    def answers(self):
        return self.running() and trayctl("alive")[0] == 0

    def ini_text(self):
        return self._read(self.ini)

    def kill(self):
        if self.running():
            trayctl("send", WM_CLOSE, 0, 0)
            self.ended_with(10)
        self.__exit__()


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class TrayTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNone(harness.missing_tools(board=False, keys=False, trayctl=True))
        self.tray = Trayer()
        self.tray.start()
        self.addCleanup(self.tray.stop)
        self.utility = Utility()
        self.addCleanup(self.utility.kill)

    def open_menu(self):
        """Right-clicks the icon; the open menu's rectangle."""
        x, y = self.tray.icon_centre()
        click(x, y, 3)
        rc, out = trayctl("menu", 5000)
        self.assertEqual(rc, 0, "the right-button press opens the menu")
        return [int(v) for v in out.split()]

    def dismiss_menu(self):
        run("xdotool", "key", "Escape")
        self.assertEqual(trayctl("no-menu", 5000)[0], 0, "the menu closes")

    def assert_still_running(self):
        self.assertTrue(self.utility.answers(), "the utility keeps running and answering")
        self.assertTrue(self.tray.icons(), "the icon stays")

    def assert_ended_with_0(self):
        self.assertEqual(self.utility.ended_with(), 0)
        self.assertEqual(trayctl("gone", 5000)[0], 0, "the window is gone")

    def restart(self, locale):
        self.utility.kill()
        self.utility = Utility(locale)
        self.addCleanup(self.utility.kill)

    def click_exit(self, menu):
        """Clicks the last item, Exit, near the menu's bottom edge."""
        left, _, right, bottom = menu
        click((left + right) // 2, bottom - 11, 1)

    def choose(self, key):
        """Opens the menu and chooses an item by its mnemonic."""
        self.open_menu()
        run("xdotool", "key", key)
        self.assertEqual(trayctl("no-menu", 5000)[0], 0, "the menu closes")

    def test_menu_in_the_users_language_and_its_exit(self):
        widths = {}
        for locale in (JAPANESE, ENGLISH):
            with self.subTest(locale):
                if locale != JAPANESE:
                    self.restart(locale)
                self.assertEqual(len(wait_for(self.tray.icons, 20) or []), 1, "one icon docks")
                # The items this locale loads from the exe (trayctl cannot read
                # another process's menu), then the menu the utility shows.
                rc, texts = trayctl("menu-texts", windows_path(self.utility.exe),
                                    env=in_locale(locale), encoding="utf-8")
                self.assertEqual((rc, [t.strip() for t in texts.splitlines()]),
                                 (0, MENU_TEXTS[locale]))
                menu = self.open_menu()
                widths[locale] = menu[2] - menu[0]
                shot = screenshot("tray-menu-%s.png" % locale.split("_")[0])
                if os.environ.get("VELMORASTINE_UPDATE_DOCS"):
                    # The menu alone, as the notification area shows it.
                    left, top, right, bottom = menu
                    run("convert", shot, "-crop",
                        "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage",
                        os.path.join(REPO, "docs", DOCS_PICTURES[locale]))
                self.click_exit(menu)
                self.assert_ended_with_0()
                self.assertEqual(wait_for(lambda: not self.tray.icons(), 10), True,
                                 "no icon is left")
        self.assertNotEqual(widths[JAPANESE], widths[ENGLISH], "the menus differ as shown")

    def test_reload_item_reads_the_file_again(self):
        self.assertIn("LoopTime=100", wait_for(self.utility.ini_text, 10) or "")
        with open(self.utility.ini, "wb") as f:
            f.write(b"[CONFIG]\r\nLoopTime=0070\r\n")
        os.utime(self.utility.ini, (1000000000, 1000000000))
        self.choose("r")
        # The reload only reads a file that exists: its bytes and its time
        # stay as they were, the value in its own form included.
        time.sleep(2)
        self.assertEqual(self.utility.ini_text(), "[CONFIG]\r\nLoopTime=0070\r\n")
        self.assertEqual(os.stat(self.utility.ini).st_mtime, 1000000000)
        self.assert_still_running()

    def test_open_item_writes_a_missing_file_and_opens_it(self):
        # The stand-in for the user's editor: trayctl notes the path it was
        # given and ends at once, so no editor is left running.
        key = "HKCR\\inifile\\shell\\open\\command"
        _, before = run(harness.WINE, "reg", "query", key, "/ve")
        editor = [l.split("REG_SZ", 1)[1].strip() for l in before.splitlines() if "REG_SZ" in l]
        self.assertEqual(len(editor), 1, before)
        self.addCleanup(run, harness.WINE, "reg", "add", key, "/ve", "/d", editor[0], "/f")
        noted = os.path.join(self.utility.folder, "opened.txt")
        command = '"%s" note-args "%s" "%%1"' % (windows_path(TRAYCTL), windows_path(noted))
        self.assertEqual(run(harness.WINE, "reg", "add", key, "/ve", "/d", command, "/f")[0], 0)

        wait_for(self.utility.ini_text, 10)
        os.remove(self.utility.ini)
        self.choose("o")
        self.assertTrue(wait_for(lambda: os.path.exists(noted), 20), "the editor was started")
        time.sleep(0.2)  # its one line, once written
        with open(noted) as f:
            self.assertEqual(f.read().splitlines(), [windows_path(self.utility.ini)])
        self.assertIn("LoopTime=100", self.utility.ini_text(), "written before it was opened")
        self.assertIn("Button127=0", self.utility.ini_text())
        self.assert_still_running()

    def test_the_icon_goes_with_the_window_however_the_run_ends(self):
        rows = [
            # how, message, wParam, exit code
            ("send", WM_DESTROY, 0, 0),
            ("post", WM_QUIT, 7, 7),
        ]
        for how, message, wparam, code in rows:
            with self.subTest("%s %#x" % (how, message)):
                if not self.utility.running():
                    self.utility = Utility()
                    self.addCleanup(self.utility.kill)
                self.assertTrue(wait_for(self.tray.icons, 20), "the icon docks")
                self.assertEqual(trayctl(how, message, wparam, 0)[0], 0)
                self.assertEqual(self.utility.ended_with(), code, "the quit message's code")
                self.assertEqual(trayctl("gone", 5000)[0], 0, "the window is gone")
                self.assertEqual(wait_for(lambda: not self.tray.icons(), 10), True,
                                 "no icon is left")

    def test_other_clicks_and_a_dismissed_menu_leave_it_running(self):
        x, y = self.tray.icon_centre()
        for button, repeat, note in [(1, 1, "left click"), (1, 2, "double click"),
                                     (2, 1, "middle click")]:
            with self.subTest(note):
                click(x, y, button, repeat)
                self.assertEqual(trayctl("menu", 1500)[0], 1, "no menu opens")
                self.assert_still_running()
        with self.subTest("menu dismissed with Escape"):
            self.open_menu()
            self.dismiss_menu()
            self.assert_still_running()
        with self.subTest("menu dismissed by a click elsewhere"):
            self.open_menu()
            click(300, 300, 1)
            self.assertEqual(trayctl("no-menu", 5000)[0], 0)
            self.assert_still_running()
        with self.subTest("the menu opens again afterwards"):
            self.open_menu()
            self.dismiss_menu()

    def test_messages_from_another_program(self):
        rows = [
            # message, wParam, ends the utility, note
            (WM_COMMAND, IDM_EXIT + 1, False, "another command is ignored"),
            (WM_COMMAND, IDM_EXIT << 16, False, "40002 in the high word only"),
            (WM_ENDSESSION, 0, False, "a log-off that was called off"),
            (WM_CLOSE, 0, True, "closing, as the menu item does"),
            (WM_COMMAND, IDM_EXIT, True, "Exit"),
            (WM_COMMAND, 0xABCD0000 | IDM_EXIT, True, "Exit, any high word"),
            (WM_ENDSESSION, 1, True, "the session ends"),
        ]
        for message, wparam, ends, note in rows:
            with self.subTest(note):
                if not self.utility.running():
                    self.utility = Utility()
                    self.addCleanup(self.utility.kill)
                rc, answer = trayctl("send", message, wparam, 0)
                self.assertEqual((rc, answer), (0, "0"), "answered with 0")
                if ends:
                    self.assert_ended_with_0()
                else:
                    time.sleep(0.5)
                    self.assert_still_running()

    def test_a_new_notification_area_gets_the_icon_back(self):
        self.tray.icon_centre()
        with self.subTest("the host restarts"):
            self.tray.stop()
            self.tray.start()
            self.assertTrue(wait_for(self.tray.icons, 20), "the icon docks in the new host")
        with self.subTest("TaskbarCreated after the icons were lost"):
            # A shell that starts anew knows no icons; it says so with the
            # registered message "TaskbarCreated".
            self.assertEqual(trayctl("delete-icon")[0], 0)
            self.assertTrue(wait_for(lambda: not self.tray.icons(), 10), "the icon is gone")
            self.assertEqual(trayctl("broadcast", "TaskbarCreated")[0], 0)
            self.assertTrue(wait_for(self.tray.icons, 10), "the icon is added again")
        self.open_menu()
        self.dismiss_menu()
        self.assert_still_running()

    def test_many_menus_in_a_row_leak_nothing(self):
        def counts():
            rc, out = trayctl("gui")
            self.assertEqual(rc, 0)
            words = out.split()
            return int(words[1]), int(words[3])

        self.open_menu()  # the first menu creates what later menus reuse
        self.dismiss_menu()
        before = counts()
        for n in range(1, 201):
            self.open_menu()
            self.dismiss_menu()
            if n % 50 == 0:
                # The case takes minutes: a line now and then for make test.
                sys.stderr.write("%s    %d of 200 menus\n" % ("\n" if n == 50 else "", n))
                sys.stderr.flush()
        self.assert_still_running()
        after = counts()
        with self.subTest("GDI and USER objects, before and after"):
            if before == (0, 0):
                self.skipTest("Wine reports no object counts (GetGuiResources answers 0)")
            self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
