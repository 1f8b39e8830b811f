"""Key maps for each game under Wine: stand-in games (standin_game.exe run
under several file names) take turns in front while the scripted board
throws one dart at each turn. Each game must receive its own map's key with
its map's hold, a game without a map [KEYCODE]'s key, a game whose title has
a map that map's key over its program's own, and after the file is edited
and reloaded (WM_COMMAND through trayctl.exe, as the menu sends it) the
edited key. The file also holds 300 junk sections and the malformed names
[.exe], [title:] and one of 261 characters, none of which may change a key
or stop the utility."""

import os
import time
import unittest

import harness

STANDIN = harness.STANDIN
WM_COMMAND = 0x0111
IDM_RELOAD_SETTINGS = 40004

VK_A, VK_B, VK_C, VK_D, VK_H = 65, 66, 67, 68, 72
MAP_HOLD_MS = 120  # [dartsgame.exe]'s KeyOnTime
PLAIN_HOLD_MS = 20  # [CONFIG]'s
SLACK_MS = 60  # a stroke's end is seen at the next turn of the loop

JUNK = "".join("[junk%d]\r\nSI20=%d\r\nnote=%d\r\n" % (i, 90 + i % 10, i) for i in range(300))
MALFORMED = ("[.exe]\r\nSI20=69\r\n[title:]\r\nSI20=70\r\n[%s.exe]\r\nSI20=71\r\n"
             % ("n" * 257))


def settings(darts_key):
    return ("[CONFIG]\r\nLoopTime=10\r\nKeyOnTime=%d\r\n[KEYCODE]\r\nSI20=%d\r\n" % (PLAIN_HOLD_MS, VK_A)
            + JUNK[: len(JUNK) // 2] + MALFORMED
            + "[DartsGame.EXE]\r\nSI20=%d\r\nKeyOnTime=%d\r\n" % (darts_key, MAP_HOLD_MS)
            + "[titlegame.exe]\r\nSI20=%d\r\n" % VK_D
            + "[title:Darts Online]\r\nSI20=%d\r\n" % VK_C
            + JUNK[len(JUNK) // 2:])


# The games by file name, and the window title each is started with.
GAMES = {"dartsgame.exe": "Darts Game", "otherdarts.exe": "Other Darts",
         "titlegame.exe": "Darts Online Lobby"}

FIRST_DART_MS = 1000
DART_EVERY_MS = 700
TURNS = ["dartsgame.exe", "otherdarts.exe"] * 12 + ["titlegame.exe"] * 2
RELOAD_MS = FIRST_DART_MS + len(TURNS) * DART_EVERY_MS
AFTER_RELOAD = ["dartsgame.exe", "otherdarts.exe"]
# Reading this large file again takes the loop about half a second under
# Wine, and much longer on a busy machine: the first dart after the reload
# waits until it was surely served.
AFTER_FIRST_MS = RELOAD_MS + 2500
DARTS = ([(FIRST_DART_MS + i * DART_EVERY_MS, g) for i, g in enumerate(TURNS)]
         + [(AFTER_FIRST_MS + i * DART_EVERY_MS, g) for i, g in enumerate(AFTER_RELOAD)])
END_MS = DARTS[-1][0] + 800

SCRIPT = 'controller board "PC-DARTS 1" axes=2\n' + "".join(
    "at %d board press 0\nat %d board release 0\n" % (at, at + 30) for at, _ in DARTS)

# What each dart must send, in order, and its game's hold.
EXPECTED = ([VK_B if g == "dartsgame.exe" else VK_A if g == "otherdarts.exe" else VK_C
             for g in TURNS]
            + [VK_H, VK_A])


Game = harness.Game


def board_reads(u):
    return sum(1 for l in u.trace() if l.device == "board" and l.what == "GetDeviceData")


def setUpModule():
    harness.require_tools(trayctl=True)
    if not STANDIN or not os.path.isfile(STANDIN):
        raise unittest.SkipTest("standin_game.exe not built (VELMORASTINE_STANDIN_GAME)")


class GameMapsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.late = []  # darts whose game was not in front in time
        with harness.Utility("game_maps", script=SCRIPT, ini=settings(VK_B), keys=True) as u:
            folder = os.path.dirname(u.keys_path)
            games = {name: Game(folder, name, title, u.log) for name, title in GAMES.items()}
            try:
                if not harness.wait_for(lambda: all(g.ready() for g in games.values()), 60):
                    raise AssertionError("the stand-in games did not start")
                u.start()
                u.wait_for_setup()
                reloaded = False
                for at, name in DARTS:
                    if at > RELOAD_MS and not reloaded:
                        u.sleep_until(RELOAD_MS)
                        with open(u.ini, "wb") as f:
                            f.write(settings(VK_H).encode("ascii"))
                        reads = board_reads(u)
                        answer = harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0)
                        assert answer == (0, "0"), answer
                        # The request is served in the pass of the first read
                        # after it, so the second read comes after the reload.
                        served = harness.wait_for(lambda: board_reads(u) >= reads + 2, 20)
                        if not served or (time.monotonic() - u.setup_seen_at) * 1000 > at - 450:
                            cls.late.append((at, "the reload"))
                        reloaded = True
                    u.sleep_until(at - 450)
                    in_front = games[name].come_to_front()
                    if not in_front or (time.monotonic() - u.setup_seen_at) * 1000 > at - 30:
                        cls.late.append((at, name))
                u.sleep_until(END_MS)
                cls.answered = harness.trayctl("alive")[0] == 0
                cls.code = u.close()
                time.sleep(0.2)
                u.stop_keyrec()
            finally:
                for g in games.values():
                    g.stop()
            cls.received = {name: g.downs() for name, g in games.items()}
            cls.run_ = u
            cls.debug = u.debug_lines()
            cls.ini_after = u.ini_bytes().decode("ascii")

    def test_every_game_came_to_the_front_in_time(self):
        self.assertEqual(self.late, [])

    def test_each_dart_sends_the_key_of_the_game_in_front(self):
        downs = [k.vk for k in self.run_.keys() if k.down]
        self.assertEqual(downs, EXPECTED, "one stroke a dart, none lost, doubled or stray")

    def test_each_game_received_its_own_key(self):
        def wanted(name):
            return [vk for (_, g), vk in zip(DARTS, EXPECTED) if g == name]
        for name in GAMES:
            with self.subTest(game=name):
                self.assertEqual(self.received[name], wanted(name))
        self.assertEqual(set(self.received["dartsgame.exe"]), {VK_B, VK_H},
                         "its own map, then the edited one")
        self.assertEqual(set(self.received["otherdarts.exe"]), {VK_A}, "no map: [KEYCODE]")
        self.assertEqual(set(self.received["titlegame.exe"]), {VK_C},
                         "the title's map over the program's own")

    def test_a_maps_hold_is_its_own_key_on_time(self):
        keys = self.run_.keys()
        holds = []
        for down, up in zip([k for k in keys if k.down], [k for k in keys if not k.down]):
            self.assertEqual(down.vk, up.vk)
            holds.append((down.vk, up.tick - down.tick))
        for vk, hold in holds:
            with self.subTest(vk=vk, hold=hold):
                wanted = MAP_HOLD_MS if vk in (VK_B, VK_H) else PLAIN_HOLD_MS
                self.assertGreater(hold, wanted - 2)
                self.assertLessEqual(hold, wanted + SLACK_MS)

    def test_the_utility_ran_on_and_said_nothing_of_the_maps(self):
        self.assertTrue(self.answered, "it answered at the end")
        self.assertEqual(self.code, 0)
        self.assertEqual([l for l in self.debug if "map" in l or "administrator" in l], [],
                         "64 maps are far off, and Wine has no integrity levels")

    def test_the_write_back_leaves_the_maps_as_they_were(self):
        text = self.ini_after
        for section in ("[DartsGame.EXE]\r\nSI20=%d\r\nKeyOnTime=%d\r\n" % (VK_H, MAP_HOLD_MS),
                        "[title:Darts Online]\r\nSI20=%d\r\n" % VK_C, MALFORMED,
                        "[junk299]\r\nSI20=99\r\nnote=299\r\n"):
            self.assertIn(section, text)


if __name__ == "__main__":
    unittest.main()
