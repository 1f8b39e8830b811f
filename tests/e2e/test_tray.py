"""The tray window of the real velmorastine.exe under Wine, on the session's
virtual X display with trayer as the notification-area host: the icon
docks, its right-button menu ends the utility, other clicks and other
programs' messages do what they should, and a new notification area gets
the icon back.

Clicks are real X events (xdotool). trayctl.exe (tests/tools) is "another
program": it finds the tray window, sends it messages and looks for the
popup menu. Artifacts (screenshots) go to the build tree."""

import os
import subprocess
import sys
import time
import unittest

import harness

TRAYCTL = os.environ.get("VELMORASTINE_TRAYCTL", "")
ARTIFACTS = os.path.join(harness.BUILD_DIR, "e2e-artifacts", "tray")
REPO = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

WM_CLOSE, WM_ENDSESSION, WM_COMMAND = 0x0010, 0x0016, 0x0111
IDM_EXIT = 40002


def wait_for(condition, timeout):
    """harness.wait_for at a pace that suits a subprocess per look."""
    return harness.wait_for(condition, timeout, step=0.1)


def run(*command, timeout=30):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=timeout)
    return done.returncode, done.stdout.decode("latin-1").strip()


def trayctl(*args, timeout=30):
    """(exit code, output) of trayctl.exe under Wine."""
    return run(harness.WINE, TRAYCTL, *[str(a) for a in args], timeout=timeout)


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
        self.process = subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
             "--width", "200", "--heighttype", "pixel", "--height", "32",
             "--SetDockType", "true", "--transparent", "false", "--tint", "0x808080"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(self.panel, 10):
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
    there), without the test board, its window found by trayctl."""

    runs = 0

    def __init__(self):
        Utility.runs += 1
        super().__init__("tray-%d" % Utility.runs, board=False)
        self.start()
        rc, _ = trayctl("find", 20000)
        if rc != 0:
            self.kill()
            raise AssertionError("the tray window did not appear")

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

    def kill(self):
        if self.running():
            trayctl("send", WM_CLOSE, 0, 0)
            self.ended_with(10)
        self.__exit__()


@unittest.skipUnless(os.environ.get("DISPLAY") and os.environ.get("WINEPREFIX"),
                     "needs the Wine session of scripts/wine-session.sh")
class TrayTest(unittest.TestCase):
    def setUp(self):
        why = harness.missing_tools(board=False, keys=False)
        self.assertIsNone(why)
        self.assertTrue(os.path.isfile(TRAYCTL), "trayctl.exe is built with the tests")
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

    def test_menu_item_ends_the_utility_and_takes_the_icon(self):
        self.assertEqual(len(wait_for(self.tray.icons, 20) or []), 1, "one icon docks")
        left, top, right, bottom = self.open_menu()
        shot = screenshot("tray-menu.png")
        if os.environ.get("VELMORASTINE_UPDATE_DOCS"):
            # The README's picture: the panel and the menu above it.
            run("convert", shot, "-crop", "260x90+764+678", "+repage",
                os.path.join(REPO, "docs", "tray-menu.png"))
        click((left + right) // 2, (top + bottom) // 2, 1)
        self.assert_ended_with_0()
        self.assertEqual(wait_for(lambda: not self.tray.icons(), 10), True, "no icon is left")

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
