"""Storms under Wine, with the scripted test board and the key recorder: an
unplug raced by a device change, a flood of posted menu commands, floods
of 200,000 messages posted or sent to the tray window, a file handler that
keeps the shell waiting, a board that another program holds, and a reload
while another program saves the settings file. Each case prints its
figure (darts that arrived, tips seen, lines in the file, latencies)."""

import os
import statistics
import subprocess
import threading
import time
import unittest

import harness

WM_NULL, WM_COMMAND = 0x0000, 0x0111
IDM_OPEN_SETTINGS = 40003
IDM_RELOAD_SETTINGS = 40004
T20, VK_OEM_PERIOD = 24, 190  # T20's default key
READY = "velmorastine"
LOST = "velmorastine: dartboard lost"
FIGURES = []
FLOOD, FLOODERS = 200000, 4


def setUpModule():
    harness.require_tools(trayctl=True)


def tearDownModule():
    if FIGURES:
        print("\nstorm figures:")
        for line in FIGURES:
            print("  " + line)


def darts(device, button, *times):
    """Script lines for darts on device at the given script times, held 30 ms."""
    return "".join("at %d %s press %d\nat %d %s release %d\n" % (at, device, button, at + 30,
                                                                  device, button)
                   for at in times)


def reg(*args):
    """(exit code, output) of Wine's reg.exe."""
    done = subprocess.run([harness.WINE, "reg"] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout.decode("latin-1")


def downs(u, vk):
    return [k for k in u.keys() if k.down and k.vk == vk]


def latencies(u, vk, times):
    """ms from each dart's record stamp to its key-down, None for a dart
    whose key never came; the keys are matched to the darts in order."""
    base = u.base()
    keys = downs(u, vk)
    out = []
    for i, at in enumerate(times):
        out.append(keys[i].tick - (base + at) if i < len(keys) else None)
    return out


def finish(u):
    """Closes the utility (killing one that no longer answers) and stops
    the recorder; True when it closed by itself with 0."""
    try:
        closed = u.close(timeout=20) == 0
    except AssertionError:
        closed = False
    time.sleep(0.2)
    u.stop_keyrec()
    return closed


class StormTest(unittest.TestCase):
    def start(self, name, script, ini=None):
        u = harness.Utility(name, script=script, ini=ini, keys=True)
        self.addCleanup(u.__exit__)
        u.start()
        u.wait_for_setup()
        return u

    def test_an_unplug_then_a_change_before_the_next_poll_takes_the_second_board(self):
        # Polls 4 s apart: the first board goes after the first poll, and the
        # system's change arrives before the second poll finds it gone.
        times = (8600, 12600, 16600)
        script = ('controller first "PC-DARTS 1" disappear=5000\n'
                  'controller second "PC-DARTS 2"\n' + darts("second", T20, *times))
        u = self.start("storm-unplug-race", script, ini="[CONFIG]\r\nLoopTime=4000\r\n")
        reads = harness.wait_for(lambda: [l.tick for l in u.trace()
                                          if harness.is_read(l) and l.device == "first"], 10)
        first_poll = reads[0] - u.base()
        self.assertLess(first_poll, 5000, "the first poll comes before the unplug")
        # Half-way from the unplug to the second poll.
        time.sleep(max(0.0, (5000 + (first_poll + 4000 - 5000) / 2 - first_poll) / 1000.0))
        self.assertEqual(harness.trayctl("devchange")[0], 0)
        u.sleep_until(times[-1] + 4500)
        self.assertTrue(finish(u))
        arrived = len(downs(u, VK_OEM_PERIOD))
        FIGURES.append("unplug raced by a change: the second board's darts %d/%d"
                       % (arrived, len(times)))
        self.assertEqual(arrived, len(times), "every dart of the second board arrives")
        lost = [l.tick for l in u.trace() if l.what == "Lost" and l.device == "first"]
        taken = [l.tick for l in u.trace() if l.what == "CreateDevice"
                 and l.args.get("device") == "second"]
        self.assertEqual(len(taken), 1, "the second board is taken once")
        self.assertGreaterEqual(taken[0], lost[0], "taken once the first was found gone")

    def test_darts_arrive_through_a_flood_of_posted_reloads(self):
        times = tuple(range(1500, 6001, 500))
        u = self.start("storm-reload-flood", 'controller board "PC-DARTS 1"\n'
                       + darts("board", T20, *times))
        # 2,000 reloads posted at once, by another program.
        flood = harness.trayctl("post", WM_COMMAND, IDM_RELOAD_SETTINGS, 0, 2000)
        self.assertEqual(flood[0], 0, "all posted")
        u.sleep_until(times[-1] + 1000)
        reads_during = [l.tick for l in u.trace() if harness.is_read(l) and l.device == "board"]
        gaps = [b - a for a, b in zip(reads_during, reads_during[1:])]
        closed = finish(u)
        late = latencies(u, VK_OEM_PERIOD, times)
        in_time = sum(1 for ms in late if ms is not None and ms <= 500)
        FIGURES.append("2,000 posted reloads: darts within 500 ms %d/%d, longest read gap %d ms"
                       % (in_time, len(times), max(gaps) if gaps else -1))
        self.assertTrue(closed, "it closes once asked")
        self.assertEqual(in_time, len(times), "latencies %s" % late)

    def test_darts_keep_their_time_through_a_flood_of_200000_messages(self):
        # Four other programs give the tray window 50,000 messages each that
        # ask for nothing, as fast as they can, while darts fly: posted, so
        # that the window's queue fills, or sent, one after the other, so
        # that a message always waits to be handled.
        rows = [
            # how, note
            ("post", "posted"),
            ("send", "sent"),
        ]
        times = tuple(range(2000, 16001, 250))
        for how, note in rows:
            with self.subTest(note):
                u = self.start("storm-message-flood-" + how, 'controller board "PC-DARTS 1"\n'
                               + darts("board", T20, *times))
                u.sleep_until(1500)
                floods = [subprocess.Popen([harness.WINE, harness.TRAYCTL, how, str(WM_NULL), "0",
                                            "0", str(FLOOD // FLOODERS)],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL) for _ in range(FLOODERS)]
                self.addCleanup(lambda floods=floods: [f.kill() for f in floods
                                                        if f.poll() is None])
                began = (time.monotonic() - u.setup_seen_at) * 1000
                codes = [f.wait(600) for f in floods]
                ended = (time.monotonic() - u.setup_seen_at) * 1000
                u.sleep_until(times[-1] + 1000)
                closed = finish(u)
                late = latencies(u, VK_OEM_PERIOD, times)
                arrived = [ms for ms in late if ms is not None]
                during = [ms for at, ms in zip(times, late) if began <= at <= ended]
                FIGURES.append(
                    "200,000 messages %s (over %.1f s): darts %d/%d, key after the press median "
                    "%s max %s ms; %d thrown during the flood" % (
                        note, (ended - began) / 1000, len(arrived), len(times),
                        statistics.median(arrived) if arrived else "-",
                        max(arrived) if arrived else "-", len(during)))
                self.assertEqual(codes, [0] * FLOODERS, "every message given")
                self.assertTrue(closed, "it closes once asked")
                self.assertGreaterEqual(len(during), 4, "darts thrown during the flood")
                self.assertEqual(len(arrived), len(times), "latencies %s" % late)
                # SettleTime is 10 ms; the rest is room for a busy machine.
                self.assertLessEqual(statistics.median(arrived), 10 + 30, "latencies %s" % late)
                self.assertLessEqual(max(arrived), 10 + 250, "latencies %s" % late)

    def test_darts_arrive_while_the_file_handler_keeps_the_shell_waiting(self):
        # The editor is reached through DDE, and its server takes 5 s over the
        # open: the shell's call waits for it that long.
        key = "HKCR\\inifile\\shell\\open\\ddeexec"
        self.assertEqual(reg("add", key, "/ve", "/d", "[open(\"%1\")]", "/f")[0], 0)
        self.addCleanup(reg, "delete", key, "/f")
        self.assertEqual(reg("add", key + "\\Application", "/ve", "/d", "slowedit", "/f")[0], 0)
        self.assertEqual(reg("add", key + "\\Topic", "/ve", "/d", "System", "/f")[0], 0)
        times = (2500, 3500, 4500, 5500)
        u = self.start("storm-slow-shell", 'controller board "PC-DARTS 1"\n'
                       + darts("board", T20, *times))
        noted = os.path.join(u.folder, "opened.txt")
        server = subprocess.Popen([harness.WINE, harness.TRAYCTL, "dde-server", "slowedit", "5000",
                                   harness.windows_path(noted)], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(harness.stop_tool, server, noted + ".stop", 15)
        self.assertTrue(harness.wait_for(lambda: os.path.exists(noted + ".ready"), 20),
                        "the editor's DDE server serves")
        u.sleep_until(1500)
        self.assertEqual(harness.trayctl("post", WM_COMMAND, IDM_OPEN_SETTINGS, 0)[0], 0)
        u.sleep_until(times[-1] + 800)
        answered = harness.answers_messages()
        self.assertTrue(harness.wait_for(lambda: os.path.exists(noted), 20), "the editor opened it")
        closed = finish(u)
        late = latencies(u, VK_OEM_PERIOD, times)
        in_time = sum(1 for ms in late if ms is not None and ms <= 500)
        FIGURES.append("a file handler 5 s slow: darts within 500 ms %d/%d" % (in_time, len(times)))
        with open(noted) as f:
            self.assertIn(harness.windows_path(u.ini), f.read(), "the file it was asked to open")
        self.assertTrue(answered and closed)
        self.assertEqual(in_time, len(times), "latencies %s" % late)

    def test_a_board_another_program_holds_never_shows_ready(self):
        # Every Acquire is refused, as for a board held exclusively elsewhere.
        u = self.start("storm-held-board", 'controller board "PC-DARTS 1"\n'
                       "fault board acquire status 0x80070005 always\n"
                       + darts("board", T20, 2000))
        seen = []
        stop = threading.Event()

        def watch():
            while not stop.is_set():
                rc, out = harness.trayctl("tip")
                if rc == 0:
                    seen.extend(out.splitlines())
        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            for _ in range(10):
                self.assertEqual(harness.trayctl("devchange")[0], 0)
                time.sleep(0.2)
        finally:
            stop.set()
            watcher.join()
        self.assertTrue(finish(u))
        ready_lines = [l for l in u.debug_lines() if l == "velmorastine: dartboard ready"]
        creates = [l for l in u.trace() if l.what == "CreateDevice"
                   and l.args.get("device", "").startswith("board")]
        FIGURES.append("a held board, 10 changes: 'ready' reported %d times, tips seen %s"
                       % (len(ready_lines), sorted(set(seen))))
        self.assertGreater(len(creates), 1, "the changes looked for the board again")
        self.assertEqual(ready_lines, [])
        self.assertNotIn(READY, seen)
        self.assertIn(LOST, seen)
        self.assertEqual(downs(u, VK_OEM_PERIOD), [], "nothing is sent from a board not read")

    def test_a_reload_during_an_outside_save_leaves_the_saved_file(self):
        times = (4000,)
        u = self.start("storm-reload-save", 'controller board "PC-DARTS 1"\n'
                       + darts("board", T20, *times))
        harness.wait_for(lambda: b"Button127=" in u.ini_bytes(), 10)
        # Another program saves the file in two writes, T20 changed and a
        # value in a form of its own; the reload comes between them.
        saved = u.ini_bytes().replace(b"T20=190", b"T20=66").replace(b"LoopTime=100",
                                                                       b"LoopTime=0070")
        half = saved.index(b"[KEYCODE]") + 200
        with open(u.ini, "wb") as f:
            f.write(saved[:half])
        self.assertEqual(harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0), (0, "0"))
        time.sleep(1)
        with open(u.ini, "ab") as f:
            f.write(saved[half:])
        # And a reload once the save is whole, so the dart sends its key.
        self.assertEqual(harness.trayctl("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0), (0, "0"))
        u.sleep_until(times[-1] + 800)
        self.assertTrue(finish(u))
        after = u.ini_bytes()
        key_lines = [l for l in after.split(b"\r\n") if b"=" in l]
        names = [l.split(b"=")[0] for l in key_lines]
        FIGURES.append("a reload during a save: %d key lines (%d names), file as saved: %s"
                       % (len(key_lines), len(set(names)), after == saved))
        self.assertEqual(after, saved, "the saved bytes stay")
        self.assertEqual(len(key_lines), 130)
        self.assertEqual([k.vk for k in u.keys() if k.down], [66], "the saved key is in force")


if __name__ == "__main__":
    unittest.main()
