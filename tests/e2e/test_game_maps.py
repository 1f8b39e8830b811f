"""Key maps for each game under Wine: stand-in games (standin_game.exe run
under several file names) take turns in front while the scripted board
throws one dart at each turn. Each game must receive its own map's key with
its map's hold, a game without a map [KEYCODE]'s key, and after the file is
edited and reloaded (WM_COMMAND through trayctl.exe, as the menu sends it)
the edited key. Each key comes down a chain: a game whose title has a map
gets that map's key over its program's own, its program map's keys (and
hold) where the title's map has none, and [KEYCODE]'s below both; a map's
name that no key has passes the key on to [KEYCODE]. A game whose map lies
in a file of the maps folder beside the exe gets that map's key, a section
there that the settings file holds already changes nothing, and the folder
is read again at the reload. An editor whose title names the settings file
gets no key at all. Each dart's line names the section that served it,
[KEYCODE] included. The file also holds 300 junk sections and the
malformed names [.exe], [title:] and one of 261 characters, none of which
may change a key or stop the utility."""

import os
import time
import unittest

import harness

STANDIN = harness.STANDIN
WM_COMMAND = 0x0111
IDM_RELOAD_SETTINGS = 40004

VK_A, VK_B, VK_C, VK_D, VK_E, VK_G, VK_H, VK_J = 65, 66, 67, 68, 69, 71, 72, 74
VK_X, VK_Y, VK_Z = 88, 89, 90
SI20, SO20, T20, SI10 = 0, 8, 24, 63
MAP_HOLD_MS = 120  # [dartsgame.exe]'s KeyOnTime
PLAIN_HOLD_MS = 20  # [CONFIG]'s
# A stroke's end is seen at the next turn of the loop, which a busy machine
# can hold back a few hundred ms. Whose hold a key got is told by the lower
# bound and, for the plain keys, by their median.
SLACK_MS = 400

JUNK = "".join("[junk%d]\r\nSI20=%d\r\nnote=%d\r\n" % (i, 90 + i % 10, i) for i in range(300))
MALFORMED = ("[.exe]\r\nSI20=69\r\n[title:]\r\nSI20=70\r\n[%s.exe]\r\nSI20=71\r\n"
             % ("n" * 257))


def settings(darts_key):
    return ("[CONFIG]\r\nLoopTime=10\r\nKeyOnTime=%d\r\n[KEYCODE]\r\nSI20=%d\r\nSI10=X\r\n"
            % (PLAIN_HOLD_MS, VK_A)
            + JUNK[: len(JUNK) // 2] + MALFORMED
            + "[DartsGame.EXE]\r\nSI20=%d\r\nSI10=Foo\r\nKeyOnTime=%d\r\n" % (darts_key, MAP_HOLD_MS)
            + "[titlegame.exe]\r\nSI20=%d\r\nT20=E\r\nKeyOnTime=%d\r\n" % (VK_D, MAP_HOLD_MS)
            + "[title:Darts Online]\r\nSI20=%d\r\nSO20=Z\r\n" % VK_C
            + JUNK[len(JUNK) // 2:])


# The maps folder's files, before and after the reload: a game's own map,
# and one that names a map the settings file has already.
def map_files(game2_key):
    return {"game2.ini": "; shared by a friend\r\n[game2.exe]\r\nSI20=%d\r\n" % game2_key,
            "dup.ini": "[dartsgame.exe]\r\nSI20=%d\r\n" % VK_Y}


# The games by file name, and the window title each is started with.
GAMES = {"dartsgame.exe": "Darts Game", "otherdarts.exe": "Other Darts",
         "titlegame.exe": "Darts Online Lobby", "game2.exe": "Game Two",
         "notepad.exe": "velmorastine.ini - Notepad"}

FIRST_DART_MS = 1000
DART_EVERY_MS = 700
# (game in front, button), and what the dart sends before the reload.
TURNS = ([("dartsgame.exe", SI20), ("otherdarts.exe", SI20)] * 12
         + [("titlegame.exe", SI20)] * 2
         + [("titlegame.exe", SO20), ("titlegame.exe", T20), ("titlegame.exe", SI10),
            ("dartsgame.exe", SI10), ("game2.exe", SI20), ("notepad.exe", SI20)])
SENDS = {("dartsgame.exe", SI20): VK_B, ("otherdarts.exe", SI20): VK_A,
         ("titlegame.exe", SI20): VK_C,   # the title's map over the program's
         ("titlegame.exe", SO20): VK_Z,   # the title's map alone gives it
         ("titlegame.exe", T20): VK_E,    # the program's map where the title's has none
         ("titlegame.exe", SI10): VK_X,   # [KEYCODE] below both
         ("dartsgame.exe", SI10): VK_X,   # a name no key has passes on to [KEYCODE]
         ("game2.exe", SI20): VK_G,       # a map of the maps folder
         ("notepad.exe", SI20): None}     # the settings file in front: nothing
RELOAD_MS = FIRST_DART_MS + len(TURNS) * DART_EVERY_MS
AFTER_RELOAD = [("dartsgame.exe", SI20), ("otherdarts.exe", SI20), ("game2.exe", SI20)]
AFTER_SENDS = [VK_H, VK_A, VK_J]
# Reading this large file again takes the loop about 0.3 s under Wine, and
# trayctl takes as long to start; on a busy machine of two cores the two
# took more than 2 s. The first dart after the reload comes once it was
# surely served.
AFTER_FIRST_MS = RELOAD_MS + 5000
DARTS = ([(FIRST_DART_MS + i * DART_EVERY_MS, turn) for i, turn in enumerate(TURNS)]
         + [(AFTER_FIRST_MS + i * DART_EVERY_MS, turn) for i, turn in enumerate(AFTER_RELOAD)])
END_MS = DARTS[-1][0] + 800

SCRIPT = 'controller board "PC-DARTS 1" axes=2\n' + "".join(
    "at %d board press %d\nat %d board release %d\n" % (at, b, at + 30, b)
    for at, (_, b) in DARTS)

# What each dart sends (None: nothing), the keys sent in order, and the
# games whose chain holds a map's KeyOnTime.
SENT = [SENDS[turn] for turn in TURNS] + AFTER_SENDS
EXPECTED = [vk for vk in SENT if vk is not None]
MAP_HOLD_GAMES = ("dartsgame.exe", "titlegame.exe")


def write_map_files(folder, game2_key):
    os.makedirs(folder, exist_ok=True)
    for name, text in map_files(game2_key).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("ascii"))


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
            maps = os.path.join(u.folder, "maps")
            write_map_files(maps, VK_G)
            games = {name: Game(folder, name, title, u.log) for name, title in GAMES.items()}
            try:
                if not harness.wait_for(lambda: all(g.ready() for g in games.values()), 60):
                    raise AssertionError("the stand-in games did not start")
                u.start()
                u.wait_for_setup()
                reloaded = False
                for at, (name, _) in DARTS:
                    if at > RELOAD_MS and not reloaded:
                        u.sleep_until(RELOAD_MS)
                        with open(u.ini, "wb") as f:
                            f.write(settings(VK_H).encode("ascii"))
                        write_map_files(maps, VK_J)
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
            cls.maps_after = {}
            for name in map_files(VK_J):
                with open(os.path.join(maps, name), "rb") as f:
                    cls.maps_after[name] = f.read().decode("ascii")

    def test_every_game_came_to_the_front_in_time(self):
        self.assertEqual(self.late, [])

    def test_each_dart_sends_the_key_of_the_game_in_front(self):
        downs = [k.vk for k in self.run_.keys() if k.down]
        self.assertEqual(downs, EXPECTED, "one stroke a dart, none lost, doubled or stray")

    def test_each_game_received_its_own_key(self):
        def wanted(name):
            return [vk for (_, (g, _)), vk in zip(DARTS, SENT) if g == name and vk is not None]
        for name in GAMES:
            with self.subTest(game=name):
                self.assertEqual(self.received[name], wanted(name))
        self.assertEqual(set(self.received["dartsgame.exe"]), {VK_B, VK_H, VK_X},
                         "its own map, then the edited one; SI10 from [KEYCODE]")
        self.assertEqual(set(self.received["otherdarts.exe"]), {VK_A}, "no map: [KEYCODE]")
        self.assertEqual(self.received["titlegame.exe"], [VK_C, VK_C, VK_Z, VK_E, VK_X],
                         "title's map, then the program's, then [KEYCODE]")
        self.assertEqual(self.received["game2.exe"], [VK_G, VK_J],
                         "the maps folder's map, read again at the reload")
        self.assertEqual(self.received["notepad.exe"], [], "nothing typed into the settings")

    def test_a_maps_hold_is_its_own_key_on_time(self):
        keys = self.run_.keys()
        holds = []
        for down, up in zip([k for k in keys if k.down], [k for k in keys if not k.down]):
            self.assertEqual(down.vk, up.vk)
            holds.append(up.tick - down.tick)
        sent = [dart for dart, vk in zip(DARTS, SENT) if vk is not None]
        self.assertEqual(len(holds), len(sent))
        plain = []
        for (_, (game, button)), hold in zip(sent, holds):
            with self.subTest(game=game, button=button, hold=hold):
                # A title's map without KeyOnTime takes its program map's.
                wanted = MAP_HOLD_MS if game in MAP_HOLD_GAMES else PLAIN_HOLD_MS
                self.assertGreater(hold, wanted - 2)
                self.assertLessEqual(hold, wanted + SLACK_MS)
                if wanted == PLAIN_HOLD_MS:
                    plain.append(hold)
        self.assertLess(sorted(plain)[len(plain) // 2], MAP_HOLD_MS - 2,
                        "the keys without a map's hold are held [CONFIG]'s time")

    def test_the_utility_ran_on_and_said_nothing_of_the_maps(self):
        self.assertTrue(self.answered, "it answered at the end")
        self.assertEqual(self.code, 0)
        self.assertEqual([l for l in self.debug if "map" in l or "administrator" in l], [],
                         "64 maps are far off, and Wine has no integrity levels")
        self.assertEqual([l for l in self.debug if "names no key" in l],
                         ["velmorastine: [DartsGame.EXE] SI10=Foo names no key; SI10 passes on "
                          "down the chain"] * 2, "at the start and at the reload")

    def test_each_darts_line_names_the_section_that_served_it(self):
        darts = [l for l in self.debug if " -> " in l]
        self.assertEqual(darts[22:32], [
            "velmorastine: SI20 -> B (66) [DartsGame.EXE]",
            "velmorastine: SI20 -> A (65) [KEYCODE]",
            "velmorastine: SI20 -> C (67) [title:Darts Online]",
            "velmorastine: SI20 -> C (67) [title:Darts Online]",
            "velmorastine: SO20 -> Z (90) [title:Darts Online]",
            "velmorastine: T20 -> E (69) [titlegame.exe]",
            "velmorastine: SI10 -> X (88) [KEYCODE]",
            "velmorastine: SI10 -> X (88) [KEYCODE]",
            "velmorastine: SI20 -> G (71) [game2.exe]",
            "velmorastine: SI20 -> A (65) [KEYCODE] not sent: the settings file is in front"])

    def test_the_write_back_leaves_the_maps_as_they_were(self):
        self.assertEqual(self.maps_after, map_files(VK_J), "the maps folder is never written")
        text = self.ini_after
        for section in ("[DartsGame.EXE]\r\nSI20=%d\r\nSI10=Foo\r\nKeyOnTime=%d\r\n"
                        % (VK_H, MAP_HOLD_MS),
                        "[title:Darts Online]\r\nSI20=%d\r\n" % VK_C, MALFORMED,
                        "[junk299]\r\nSI20=99\r\nnote=299\r\n"):
            self.assertIn(section, text)


if __name__ == "__main__":
    unittest.main()
