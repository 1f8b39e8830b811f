"""Darts reach a game that reads the keyboard by place: a stand-in game
(dikgame.exe) reads it through Wine's own DirectInput, background,
non-exclusive and buffered, while the scripted board throws one dart at each
segment of a table that covers letters, digits, punctuation, the keypad,
function keys, the navigation block, the arrows and Divide. The DIK code
the game should see for each is looked up by name in the SDK's dinput.h
(through dikgame --names), never taken from the utility's own tables."""

import os
import shutil
import subprocess
import time
import unittest

import harness

DIKGAME = os.environ.get("VELMORASTINE_DIKGAME", "")

# (ini key, button, configured code or None for the default, virtual key
# sent, DIK name the game should see)
SEGMENTS = [
    ("T20", 24, None, 190, "DIK_PERIOD"),
    ("SI20", 0, None, 79, "DIK_O"),
    ("D20", 16, None, 76, "DIK_L"),
    ("D12", 17, None, 48, "DIK_0"),
    ("T12", 25, None, 56, "DIK_8"),
    ("T04", 33, None, 55, "DIK_7"),
    ("D14", 18, None, 191, "DIK_SLASH"),
    ("D07", 20, None, 192, "DIK_GRAVE"),
    ("D19", 21, None, 186, "DIK_SEMICOLON"),
    ("D16", 22, None, 187, "DIK_EQUALS"),
    ("D11", 23, None, 221, "DIK_RBRACKET"),
    ("T14", 26, None, 226, "DIK_OEM_102"),
    ("T07", 28, None, 219, "DIK_LBRACKET"),
    ("T11", 31, None, 188, "DIK_COMMA"),
    ("D09", 66, None, 189, "DIK_MINUS"),
    ("T09", 67, None, 222, "DIK_APOSTROPHE"),
    ("D05", 74, None, 220, "DIK_BACKSLASH"),
    ("SI12", 1, None, 34, "DIK_NEXT"),
    ("SI09", 64, None, 33, "DIK_PRIOR"),
    ("SI05", 72, None, 111, "DIK_DIVIDE"),
    ("SI14", 2, None, 109, "DIK_SUBTRACT"),
    ("SI08", 3, None, 105, "DIK_NUMPAD9"),
    ("SI07", 4, None, 102, "DIK_NUMPAD6"),
    ("SI19", 5, None, 110, "DIK_DECIMAL"),
    ("SI16", 6, None, 99, "DIK_NUMPAD3"),
    ("SI11", 7, None, 106, "DIK_MULTIPLY"),
    ("T01", 32, None, 98, "DIK_NUMPAD2"),
    ("D06", 42, None, 96, "DIK_NUMPAD0"),
    ("SBULL", 81, None, 101, "DIK_NUMPAD5"),
    ("T19", 29, None, 117, "DIK_F6"),
    ("D01", 40, None, 118, "DIK_F7"),
    ("D13", 69, None, 113, "DIK_F2"),
    ("T05", 75, None, 122, "DIK_F11"),
    ("T18", 76, None, 123, "DIK_F12"),
    ("DBULL", 80, None, 119, "DIK_F8"),
    ("DOWN", 89, None, 8, "DIK_BACK"),
    ("ENTER", 90, None, 46, "DIK_DELETE"),
    ("UP", 88, 38, 38, "DIK_UP"),
    ("Button82", 82, 37, 37, "DIK_LEFT"),
    ("Button83", 83, 39, 39, "DIK_RIGHT"),
    ("Button87", 87, 40, 40, "DIK_DOWN"),
    ("Button91", 91, 36, 36, "DIK_HOME"),
    ("Button92", 92, 35, 35, "DIK_END"),
    ("Button93", 93, 45, 45, "DIK_INSERT"),
    ("Button94", 94, 13, 13, "DIK_RETURN"),
    ("Button95", 95, 163, 163, "DIK_RCONTROL"),
    ("Button96", 96, 107, 107, "DIK_ADD"),
    ("Button97", 97, 32, 32, "DIK_SPACE"),
    ("Button98", 98, 321, 65, "DIK_A"),  # only the low byte is sent
    ("Button99", 99, 44, 44, "DIK_SYSRQ"),  # Print Screen
    # Num Lock twice, so the session's lock state ends as it began.
    ("SO20", 8, 144, 144, "DIK_NUMLOCK"),
    ("SO20", 8, 144, 144, "DIK_NUMLOCK"),
]

FIRST_DART_MS = 600
DART_EVERY_MS = 80


def setUpModule():
    why = harness.missing_tools()
    if not why and not os.path.isfile(DIKGAME):
        why = "dikgame.exe not built (VELMORASTINE_DIKGAME unset or missing)"
    if why:
        raise unittest.SkipTest(why)


def game_env():
    """The session's environment as it stands: no override sends this
    process to the test board's dinput8.dll."""
    env = dict(os.environ)
    for name in ("VELMORASTINE_BOARD_SCRIPT", "VELMORASTINE_BOARD_TRACE"):
        env.pop(name, None)
    return env


def dik_names():
    out = subprocess.run([harness.WINE, DIKGAME, "--names"], env=game_env(), check=True,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=60).stdout.decode("ascii")
    names = {}
    for line in out.splitlines():
        name, code = line.split()
        names[name] = int(code, 16)
    return names


class Game:
    """dikgame.exe in a folder of its own, away from the test board's DLL."""

    def __init__(self, folder):
        self.folder = os.path.join(folder, "game")
        os.makedirs(self.folder)
        self.exe = os.path.join(self.folder, "dikgame.exe")
        shutil.copyfile(DIKGAME, self.exe)
        self.log_path = os.path.join(self.folder, "dik.txt")
        self.stop_path = os.path.join(self.folder, "dik.stop")
        self.process = None

    def text(self):
        return harness.Utility._read(self.log_path)

    def start(self, timeout=30):
        self.process = subprocess.Popen(
            [harness.WINE, self.exe, harness.windows_path(self.log_path),
             harness.windows_path(self.stop_path)],
            cwd=self.folder, env=game_env(), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        state = harness.wait_for(lambda: ("ready" in self.text() or "error" in self.text()),
                                 timeout)
        if not state or "error" in self.text():
            raise AssertionError("dikgame did not get ready: %r" % self.text())

    def stop(self, timeout=15):
        if self.process is None:
            return
        harness.stop_tool(self.process, self.stop_path, timeout)
        self.process = None

    def words(self, kind):
        out = []
        for line in self.text().splitlines():
            words = line.split()
            if words and words[0] == kind:
                out.append(dict(w.split("=", 1) for w in words[1:]))
        return out

    def records(self):
        """(DIK code, pressed) per record, in order."""
        return [(int(r["ofs"], 16), int(r["data"], 16) & 0x80 != 0) for r in self.words("dik")]


measured = []


def tearDownModule():
    if not measured:
        return
    print("\nDIK table as measured (keyrec's scan code and extended flag, dikgame's record):")
    print("  %-9s %4s %5s %4s  %-15s %s" % ("segment", "vk", "scan", "ext", "expected", "seen"))
    for row in measured:
        print("  %-9s %4d  0x%02X %4d  %-15s 0x%02X" % row)


class ScanCodeTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.names = dik_names()
        configured = {key: code for key, _, code, _, _ in SEGMENTS if code is not None}
        ini = "[CONFIG]\r\nLoopTime=20\r\n[KEYCODE]\r\n" + "".join(
            "%s=%d\r\n" % item for item in configured.items())
        script = ['controller board "PC-DARTS 1" axes=2']
        for i, (_, button, _, _, _) in enumerate(SEGMENTS):
            at = FIRST_DART_MS + i * DART_EVERY_MS
            script += ["at %d board press %d" % (at, button),
                       "at %d board release %d" % (at + 30, button)]
        last = FIRST_DART_MS + len(SEGMENTS) * DART_EVERY_MS + 400
        with harness.Utility("scan-codes", script="\n".join(script) + "\n", ini=ini,
                             keys=True) as u:
            cls.game = Game(u.folder)
            try:
                cls.game.start()
                u.start()
                u.wait_for_setup()
                u.sleep_until(last)
                u.close()
                time.sleep(0.3)  # the last records reach the game and the recorder
                u.stop_keyrec()
            finally:
                cls.game.stop()
        cls.run_ = u

    def test_game_runs_on_the_systems_own_directinput(self):
        [ready] = self.game.words("ready")
        self.assertTrue(ready["dinput8"].lower().endswith("\\system32\\dinput8.dll"), ready)
        creates = [l for l in self.run_.trace() if l.what == "DirectInput8Create"]
        self.assertEqual([l.args["hinst"] for l in creates], ["exe"],
                         "the test board served the utility alone")

    def test_every_dart_reaches_the_game_as_its_dik_code(self):
        expected = [self.names[dik] for _, _, _, _, dik in SEGMENTS]
        records = self.game.records()
        self.assertEqual([code for code, down in records if down], expected)
        self.assertEqual([code for code, down in records if not down], expected,
                         "each press is released")

    def test_recorder_sees_the_same_virtual_keys_with_their_place(self):
        keys = self.run_.keys()
        downs = [k for k in keys if k.down]
        self.assertEqual([k.vk for k in downs], [vk for _, _, _, vk, _ in SEGMENTS])
        self.assertEqual([k.vk for k in keys if not k.down], [k.vk for k in downs])
        dik_seen = [code for code, down in self.game.records() if down]
        for (key, _, _, vk, dik), k, seen in zip(SEGMENTS, downs, dik_seen):
            measured.append((key, vk, k.scan, int(k.extended), dik, seen))
            with self.subTest(key):
                # DirectInput numbers a key by its place: the scan code, plus
                # 0x80 for the extended part of the keyboard. Num Lock alone
                # goes as 0x45 extended, as keybd_event's own Num Lock
                # example sends it, and is still DIK_NUMLOCK.
                place = self.names[dik] | (0x80 if dik == "DIK_NUMLOCK" else 0)
                self.assertEqual(k.scan | (0x80 if k.extended else 0), place)


if __name__ == "__main__":
    unittest.main()
