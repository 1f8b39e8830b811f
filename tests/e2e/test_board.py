"""The real exe under Wine with the scripted test board (our dinput8.dll)
and the key recorder: the key strokes a dartboard's records turn into, and
the DirectInput calls the utility makes to get them."""

import statistics
import unittest

import harness

T20 = harness.button_named("T20")
SI19 = harness.button_named("SI19")
D07 = harness.button_named("D07")
D20 = harness.button_named("D20")
VK_OEM_PERIOD = 190  # T20's default
VK_DECIMAL = 110     # SI19's
VK_OEM_3 = 192       # D07's
E_FAIL = -2147467259
# The darts of DartboardTest that make keys: (button, default key).
DARTS = [(T20, VK_OEM_PERIOD), (SI19, VK_DECIMAL), (D20, 76),
         (harness.button_named("SBULL"), 101), (harness.button_named("ENTER"), 46)]

# Window and slack for timing under Wine: a fire is due strictly after its
# deadline and comes with the first poll after it.
SLACK_MS = 60

# The fixed pace of ReadOnArrival=0: a poll every LoopTime, whatever the board does.
FIXED_PACE = "[CONFIG]\r\nReadOnArrival=0\r\n"


def setUpModule():
    harness.require_tools()


def tearDownModule():
    harness.print_latency_report()


def downs(run, vk=None):
    return [k for k in run.keys() if k.down and (vk is None or k.vk == vk)]


def strokes(run):
    """(vk, key-down tick, key-up tick) per stroke, in order."""
    result, open_downs = [], {}
    for k in run.keys():
        if k.down:
            open_downs[k.vk] = k.tick
        elif k.vk in open_downs:
            result.append((k.vk, open_downs.pop(k.vk), k.tick))
    return result


def press_stamps(run, button):
    return [r.stamp for r in run.records() if r.ofs == 48 + button and r.data & 0x80]


def calls(run, device, what=None):
    return [l for l in run.trace() if l.device == device and (what is None or l.what == what)]


def note_latencies(scenario, run, button, vk):
    """Latency of each press: its key-down minus the record's time stamp."""
    for stamp, down in zip(press_stamps(run, button), downs(run, vk)):
        harness.note_latency(scenario, down.tick - stamp)


class DartboardTest(unittest.TestCase):
    """One run: a look-alike controller, the board, a second match; a T20
    dart, buttons 5 and 20 in one read, then D20, single bull and ENTER."""

    SCRIPT = """
controller lookalike "pc-darts" axes=2
controller board "PC-DARTS" axes=3
controller second "PC-DARTS 2" axes=2
at 800 board press 24
at 830 board release 24
at 1300 second press 24
at 1900 board press 20
at 1900 board press 5
at 1940 board release 5
at 1940 board release 20
at 2300 board press 16
at 2330 board release 16
at 2700 board press 81
at 2730 board release 81
at 3100 board press 90
at 3130 board release 90
"""

    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("board-darts", cls.SCRIPT, 3500)
        for button, vk in DARTS:
            note_latencies("darts, LoopTime 100", cls.run_, button, vk)

    def test_t20_sends_period_down_and_more_than_10ms_later_up(self):
        t20 = [s for s in strokes(self.run_) if s[0] == VK_OEM_PERIOD]
        self.assertEqual(len(t20), 1, strokes(self.run_))
        _, down, up = t20[0]
        self.assertGreater(up - down, 10)
        [stamp] = press_stamps(self.run_, T20)
        self.assertGreaterEqual(down, stamp)
        self.assertLess(down - stamp, 1000)

    def test_two_buttons_in_one_read_send_only_the_lower(self):
        # Both presses came in the same read, else the test shows nothing.
        reads = {r.read_tick for r in self.run_.records()
                 if r.ofs in (48 + 5, 48 + 20) and r.data & 0x80}
        self.assertEqual(len(reads), 1)
        self.assertEqual(len(downs(self.run_, VK_DECIMAL)), 1)
        self.assertEqual(downs(self.run_, VK_OEM_3), [])

    def test_only_keys_of_the_board_are_sent(self):
        self.assertEqual([s[0] for s in strokes(self.run_)], [vk for _, vk in DARTS])

    def test_only_the_first_matching_controller_is_set_up(self):
        offered = [(l.args["device"], l.args["answer"])
                   for l in calls(self.run_, "dinput", "EnumDevicesCallback")]
        self.assertEqual(offered, [("lookalike", "1"), ("board", "0")])
        created = [l.args["device"] for l in calls(self.run_, "dinput", "CreateDevice")]
        self.assertEqual(created, ["keyboard", "mouse", "board"])

    def test_setup_calls_and_arguments(self):
        def step(l):
            a = l.args
            if l.what == "DirectInput8Create":
                return (l.what, a["hinst"], a["version"], a["riid"], a["outer"])
            if l.what == "CreateDevice":
                return (l.what, a["device"], a["outer"])
            if l.what == "SetDataFormat":
                return (l.what, a["format"])
            if l.what == "SetCooperativeLevel":
                return (l.what, a["flags"], a["class"], a["toplevel"])
            if l.what == "SetProperty":
                value = (a["min"], a["max"]) if "min" in a else a["value"]
                return (l.what, a["prop"], a["size"], a["header"], a["how"], a["obj"], value)
            if l.what == "EnumDevices":
                return (l.what, a["type"], a["flags"])
            if l.what == "EnumObjects":
                return (l.what, a["flags"])
            return (l.what,)

        setup = []
        for l in self.run_.trace():
            if l.what in ("GetDeviceData", "Poll", "SetEvent"):
                break
            if l.what.endswith("Callback") or l.what == "QueryInterface":
                continue
            self.assertEqual(harness.hr(l.args["hr"]), 0, l)
            setup.append((l.device,) + step(l))
        buffer_size = ("SetProperty", "DIPROP_BUFFERSIZE", "20", "16", "0", "0x0", "4096")
        rng = lambda obj: ("board", "SetProperty", "DIPROP_RANGE", "24", "16", "2", obj,
                           ("-1000", "1000"))
        self.assertEqual(setup, [
            ("dinput", "DirectInput8Create", "exe", "0x0800", "IID_IDirectInput8A", "null"),
            ("dinput", "CreateDevice", "keyboard", "null"),
            ("keyboard", "SetDataFormat", "c_dfDIKeyboard"),
            ("keyboard", "SetCooperativeLevel", "6", "window", "1"),
            ("keyboard",) + buffer_size,
            ("keyboard", "Acquire"),
            ("dinput", "CreateDevice", "mouse", "null"),
            ("mouse", "SetDataFormat", "c_dfDIMouse2"),
            ("mouse", "SetCooperativeLevel", "6", "window", "1"),
            ("mouse", "SetProperty", "DIPROP_AXISMODE", "20", "16", "0", "0x0", "1"),
            ("mouse",) + buffer_size,
            ("mouse", "Acquire"),
            ("dinput", "CreateDevice", "board", "null"),
            ("dinput", "EnumDevices", "4", "1"),
            ("board", "SetDataFormat", "c_dfDIJoystick2"),
            ("board", "SetCooperativeLevel", "10", "window", "1"),
            rng("0x2"), rng("0x102"), rng("0x202"),
            ("board", "EnumObjects", "0x3"),
            ("board", "SetProperty", "DIPROP_AXISMODE", "20", "16", "0", "0x0", "0"),
            ("board",) + buffer_size,
            # The board's event before Acquire: Windows refuses it after.
            ("board", "SetEventNotification"),
            ("board", "Acquire"),
        ])

    def test_every_read_asks_for_4096_records_of_20_bytes(self):
        trace = self.run_.trace()
        reads = [l for l in trace if harness.is_read(l)]
        self.assertGreater(len(reads), 10)
        self.assertEqual({(l.args["size"], l.args["in"], l.args["flags"]) for l in reads},
                         {("20", "4096", "0x0")})
        self.assertEqual({l.device for l in reads}, {"keyboard", "mouse", "board"})
        # The board is read as its records arrive: nothing only looks at them.
        peeks = [l for l in trace if l.what == "GetDeviceData" and not harness.is_read(l)]
        self.assertEqual(peeks, [])

    def test_exit_releases_every_device_then_directinput(self):
        self.assertEqual(self.run_.exit_code, 0)
        trace = self.run_.trace()
        first = next(i for i, l in enumerate(trace) if l.what == "Unacquire")
        shutdown = [(l.device, l.what, l.args.get("refs", l.args.get("event"))) for l in trace[first:]
                    if l.what in ("Unacquire", "Release", "SetEventNotification")]
        self.assertEqual(shutdown, [
            ("keyboard", "Unacquire", None), ("keyboard", "Release", "0"),
            ("mouse", "Unacquire", None), ("mouse", "Release", "0"),
            # The event taken back after Unacquire, before the board goes.
            ("board", "Unacquire", None), ("board", "SetEventNotification", "null"),
            ("board", "Release", "0"),
            ("dinput", "Release", "0"),
        ])
        self.assertEqual([l for l in trace if l.what == "NotImplemented"], [])


class HeldRepeatTest(unittest.TestCase):
    """Button 84 held: first fire more than 100 ms after the press, then
    1000 ms after that deadline, then every 333 ms; short taps of the
    held-repeat buttons never fire. A 10 ms pace keeps the fires close to
    their deadlines."""

    INI = ("[CONFIG]\r\nLoopTime=10\r\n"
           "[KEYCODE]\r\nButton84=81\r\nButton85=87\r\nButton86=69\r\n")
    SCRIPT = """
controller board "PC-DARTS 1" axes=2
at 500 board press 84
at 2900 board release 84
at 3100 board press 85
at 3160 board release 85
at 3300 board press 86
at 3301 board release 86
at 3500 board press 84
at 3580 board release 84
"""

    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("board-held", cls.SCRIPT, 3900, ini=cls.INI)

    def test_held_button_fires_on_its_schedule(self):
        stamp = press_stamps(self.run_, 84)[0]
        deadlines = [stamp + 100, stamp + 1100]
        while deadlines[-1] + 333 < stamp + 2400:  # released 2400 ms after the press
            deadlines.append(deadlines[-1] + 333)
        fires = [k.tick for k in downs(self.run_, 81)]
        self.assertEqual(len(fires), len(deadlines), (fires, deadlines))
        for fire, deadline in zip(fires, deadlines):
            self.assertGreater(fire, deadline)
            self.assertLessEqual(fire - deadline, SLACK_MS)
        gaps = [b - a for a, b in zip(fires, fires[1:])]
        for gap, expected in zip(gaps, [1000] + [333] * (len(gaps) - 1)):
            self.assertLessEqual(abs(gap - expected), SLACK_MS, gaps)
        harness.note_latency("button 84, first fire (held 100 ms), LoopTime 10", fires[0] - stamp,
                              counted=False)

    def test_short_taps_never_fire(self):
        self.assertEqual(downs(self.run_, 87), [])
        self.assertEqual(downs(self.run_, 69), [])
        self.assertEqual({k.vk for k in self.run_.keys()}, {81})


class NoMatchingControllerTest(unittest.TestCase):

    def test_no_key_at_all(self):
        run = harness.run("board-none", """
controller short "PC-DART" axes=2
controller lower "pc-darts 1" axes=2
controller later "XPC-DARTS" axes=2
at 400 short press 24
at 400 lower press 24
at 400 later press 24
at 700 keyboard key 0x48 down
at 740 keyboard key 0x48 up
""", 1200)
        self.assertEqual(run.keys(), [])
        self.assertEqual([l.args["answer"] for l in calls(run, "dinput", "EnumDevicesCallback")],
                         ["1", "1", "1"])
        self.assertEqual([l.args["device"] for l in calls(run, "dinput", "CreateDevice")],
                         ["keyboard", "mouse"])
        self.assertEqual(run.exit_code, 0)
        # No board: the loop sleeps, reading the keyboard about once a second
        # (a board plugged in is looked for at the system's device change).
        reads = [l for l in calls(run, "keyboard", "GetDeviceData")]
        self.assertLessEqual(len(reads), 4, [l.tick for l in reads])


class LostBoardTest(unittest.TestCase):
    """The board is lost right after the read of a T20 press, for a while,
    at the fixed pace (ReadOnArrival=0), which polls every LoopTime."""

    SCRIPT = """
controller board "PC-DARTS 1" axes=2
at 600 board press 24
lost board after-read 600 for 1200
at 1200 board press 24
at 1240 board release 24
at 2600 board press 24
at 2640 board release 24
"""

    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("board-lost", cls.SCRIPT, 3100, ini=FIXED_PACE)

    def test_nothing_while_lost_then_keys_again(self):
        run = self.run_
        [lost] = calls(run, "board", "Lost")
        stamps = press_stamps(run, T20)
        self.assertEqual(len(stamps), 2, "the press while lost is dropped")
        fires = [k.tick for k in downs(run)]
        self.assertEqual(len(fires), 2, strokes(run))
        self.assertLessEqual(fires[0], lost.tick, "sent before the loss")
        # A read in the record's own millisecond sends the key in it too.
        self.assertGreaterEqual(fires[1], stamps[1])
        self.assertEqual({k.vk for k in run.keys()}, {VK_OEM_PERIOD})
        note_latencies("T20 before/after loss", run, T20, VK_OEM_PERIOD)

    def test_reacquires_once_the_board_is_back(self):
        acquires = [harness.hr(l.args["hr"]) for l in calls(self.run_, "board", "Acquire")]
        failed = [hr for hr in acquires[1:] if hr != 0]
        self.assertGreater(len(failed), 5, "re-acquire tried at every poll while lost")
        self.assertEqual(acquires[-1], 0)
        self.assertEqual(acquires.count(0), 2, "set-up, then once back")

    def test_the_loss_and_the_return_are_written_to_the_debug_output(self):
        # Each dart has a line of its own too ("T20 -> . (190)").
        states = [l for l in self.run_.debug_lines() if "dartboard" in l and " -> " not in l]
        self.assertEqual(states, ["velmorastine: dartboard lost", "velmorastine: dartboard ready"])


class FailedReadAfterKeyboardTest(unittest.TestCase):
    """The keyboard delivers records whose offsets look like board buttons
    (scan codes 0x30 and 0x48 are offsets of buttons 0 and 24); in the same
    poll the board's read fails and leaves its count alone. At the fixed
    pace, so that a poll falls in the fault's window."""

    def test_no_key_from_the_keyboard_records(self):
        run = harness.run("board-failed-read", """
controller board "PC-DARTS 1" axes=2
at 600 keyboard key 0x30 down
at 600 keyboard key 0x48 down
at 640 keyboard key 0x30 up
at 640 keyboard key 0x48 up
fault board getdevicedata at 550 for 400
at 1400 board press 24
at 1440 board release 24
""", 1900, ini=FIXED_PACE)
        trace = run.trace()
        reads = [l for l in trace if harness.is_read(l) and l.device in ("keyboard", "board")]
        # The scenario happened: a keyboard read with records, then at once a
        # failed board read that left the count at 4096.
        pairs = [(a, b) for a, b in zip(reads, reads[1:])
                 if a.device == "keyboard" and a.args["out"] != "0" and b.device == "board"]
        self.assertTrue(pairs)
        self.assertEqual(harness.hr(pairs[0][1].args["hr"]), E_FAIL)
        self.assertEqual(pairs[0][1].args["out"], "4096")
        # Only the board's own press, after the fault, makes a key.
        self.assertEqual([(vk) for vk, _, _ in strokes(run)], [VK_OEM_PERIOD])
        self.assertGreater(downs(run)[0].tick, press_stamps(run, T20)[0])


# Darts at phases that vary over the poll interval, each in a poll of its
# own: (time, button) for the script, from 800 ms on.
def dart_times(count, start=800):
    return [start + i * 337 + (i * 53) % 97 for i in range(count)]


def dart_lines(times, button=T20):
    return "".join("at %d board press %d\nat %d board release %d\n" % (t, button, t + 5, button)
                   for t in times)


def latencies(run, vk=VK_OEM_PERIOD, button=T20):
    """Each press's key-down minus its record's time stamp, and each read
    that delivered a press minus that stamp."""
    keys = [down.tick - stamp for stamp, down in zip(press_stamps(run, button), downs(run, vk))]
    reads = [r.read_tick - r.stamp for r in run.records() if r.ofs == 48 + button and r.data & 0x80]
    return keys, reads


def board_reads(run, since, until):
    """The board's buffered reads (not its peeks) from since to until."""
    return [l.tick for l in run.trace()
            if l.device == "board" and harness.is_read(l) and since <= l.tick < until]


class OnArrivalTest(unittest.TestCase):
    """Read as the records arrive, with the defaults (SettleTime 10): darts
    at random phases, two contacts of one dart 3 ms apart, four seconds of
    nothing, then the board unplugged while idle and back, and a dart. The
    bounds are generous, for a loaded machine: the tight figures are the
    bench's."""

    DARTS = dart_times(10)
    CONTACTS = 4400
    IDLE = (5000, 9000)
    LOST = (9500, 2500)
    AFTER = 13000
    SCRIPT = ('controller board "PC-DARTS 1" axes=2\n' + dart_lines(DARTS)
              + "at %d board press 20\nat %d board press 5\n" % (CONTACTS, CONTACTS + 3)
              + "at %d board release 20\nat %d board release 5\n" % (CONTACTS + 40, CONTACTS + 43)
              + "lost board at %d for %d\n" % LOST + dart_lines([AFTER]))

    @classmethod
    def setUpClass(cls):
        cls.run_ = harness.run("board-arrival", cls.SCRIPT, cls.AFTER + 600)
        cls.base = cls.run_.base()
        cls.keys, cls.reads = latencies(cls.run_)
        for ms in cls.keys:
            harness.note_latency("darts on arrival, SettleTime 10", ms)

    def test_each_dart_is_read_at_once_and_its_key_sent_settle_time_after_it(self):
        self.assertEqual(len(self.keys), len(self.DARTS) + 1, strokes(self.run_))
        self.assertLessEqual(statistics.median(self.reads), 30, self.reads)
        for ms in self.keys:
            self.assertGreaterEqual(ms, 10, "never sent before SettleTime has passed")
        self.assertLessEqual(statistics.median(self.keys), 10 + 30, self.keys)
        self.assertLessEqual(max(self.keys), 10 + 150, self.keys)

    def test_two_contacts_3_ms_apart_send_one_key_the_lower_buttons(self):
        run = self.run_
        self.assertEqual(len(downs(run, VK_DECIMAL)), 1)
        self.assertEqual(downs(run, VK_OEM_3), [])

    def test_an_idle_board_is_read_about_once_a_second(self):
        since, until = (self.base + t for t in self.IDLE)
        reads = board_reads(self.run_, since, until)
        self.assertGreaterEqual(len(reads), 3, reads)
        self.assertLessEqual(len(reads), 6, reads)

    def test_a_board_unplugged_while_idle_is_found_lost_within_2_s_and_taken_again(self):
        run = self.run_
        lost_at = self.base + self.LOST[0]
        failed = [l for l in run.trace() if l.device == "board" and l.what == "Poll"
                  and harness.hr(l.args["hr"]) < 0 and l.tick >= lost_at]
        self.assertTrue(failed)
        self.assertLessEqual(failed[0].tick - lost_at, 2000)
        states = [l for l in run.debug_lines() if "dartboard" in l and " -> " not in l]
        self.assertEqual(states, ["velmorastine: dartboard lost", "velmorastine: dartboard ready"])
        # Taken again with the event given first, so the next dart comes on
        # arrival too.
        back = self.base + sum(self.LOST)
        after = [(l.what, harness.hr(l.args["hr"])) for l in run.trace() if l.device == "board"
                 and l.what in ("SetEventNotification", "Acquire") and l.tick >= back]
        self.assertEqual(after[:2], [("SetEventNotification", 0), ("Acquire", 0)])
        self.assertGreaterEqual(self.keys[-1], 10)
        self.assertLessEqual(self.keys[-1], 10 + 150)


class PaceLatencyTest(unittest.TestCase):
    """The latency of darts at SettleTime 0, and at the fixed pace
    (ReadOnArrival=0), which polls every LoopTime."""

    DARTS = dart_times(10)
    SCRIPT = 'controller board "PC-DARTS 1" axes=2\n' + dart_lines(DARTS)

    def test_settle_time_0_reads_a_dart_at_once(self):
        run = harness.run("board-settle-0", self.SCRIPT, self.DARTS[-1] + 600,
                          ini="[CONFIG]\r\nSettleTime=0\r\n")
        keys, reads = latencies(run)
        for ms in keys:
            harness.note_latency("darts on arrival, SettleTime 0", ms)
        self.assertEqual(len(keys), len(self.DARTS), strokes(run))
        self.assertTrue(all(ms >= 0 for ms in reads), reads)
        self.assertLessEqual(statistics.median(keys), 30, keys)

    def test_the_fixed_pace_reads_every_loop_time(self):
        run = harness.run("board-fixed-pace", self.SCRIPT, self.DARTS[-1] + 600, ini=FIXED_PACE)
        keys, _ = latencies(run)
        for ms in keys:
            harness.note_latency("darts at the fixed pace, LoopTime 100", ms)
        self.assertEqual(len(keys), len(self.DARTS), strokes(run))
        self.assertLessEqual(max(keys), 100 + 150, keys)
        reads = board_reads(run, run.base() + 800, run.base() + self.DARTS[-1])
        gaps = sorted(b - a for a, b in zip(reads, reads[1:]))
        self.assertGreaterEqual(gaps[len(gaps) // 2], 95, "a poll every LoopTime")
        self.assertLessEqual(gaps[len(gaps) // 2], 130)
        self.assertEqual([l for l in run.trace() if l.what == "GetDeviceData"
                          and not harness.is_read(l)], [], "no look at the records between")


# A player's rhythm: a turn of three darts, the first 1.05 to 1.6 s after
# the last turn's third, the others 120 to 500 ms after the dart before.
# Some darts land just after a read that sent nothing (the once-a-second
# read, or the read of the last dart's release), which must not push their
# keys back.
TURN_FIRSTS = [
    # (ms after the last dart, note)
    (1120, "just after the once-a-second read"),
    (1400, "well clear of it"),
    (1130, "just after the once-a-second read"),
    (1600, "the longest wait"),
]
TURN_OTHERS = [
    # (second dart, third dart): ms after the dart before each
    (120, 500),  # the second just after the first's release was read
    (250, 130),  # the third just after the second's release was read
    (125, 350),  # the second as in the first turn
    (200, 135),  # the third as in the second turn
]


def rhythm_times(turns=8, start=1500):
    """The first dart, then turns of three."""
    times = [start]
    for turn in range(turns):
        gaps = (TURN_FIRSTS[turn % len(TURN_FIRSTS)][0],) + TURN_OTHERS[turn % len(TURN_OTHERS)]
        for gap in gaps:
            times.append(times[-1] + gap)
    return times


class PlayerRhythmTest(unittest.TestCase):
    """Darts at a player's rhythm, at the defaults (LoopTime 100, SettleTime
    10): each key comes about SettleTime after its dart, whatever the board
    read last. LoopTime spaces the keys, not the reads: a read that sent
    nothing holds no dart back by up to LoopTime. The bounds leave room for
    a busy machine's hiccups; the figures are printed."""

    SETTLE, LOOP = 10, 100
    DARTS = rhythm_times()
    SCRIPT = 'controller board "PC-DARTS 1" axes=2\n' + "".join(
        "at %d board press %d\nat %d board release %d\n" % (t, T20, t + 30, T20) for t in DARTS)

    def test_each_key_comes_settle_time_after_its_dart(self):
        run = harness.run("board-rhythm", self.SCRIPT, self.DARTS[-1] + 600)
        keys, _ = latencies(run)
        for ms in keys:
            harness.note_latency("a player's rhythm, the defaults", ms)
        gaps = [None] + [b - a for a, b in zip(self.DARTS, self.DARTS[1:])]
        late = [(gap, ms) for gap, ms in zip(gaps, keys) if ms > self.SETTLE + self.LOOP // 2]
        print("\na player's rhythm at the defaults: %d darts, key after the press median %.0f, "
              "max %d ms; %d more than %d ms late (after gap, ms): %s"
              % (len(keys), statistics.median(keys), max(keys), len(late),
                 self.SETTLE + self.LOOP // 2, late))
        self.assertEqual(len(keys), len(self.DARTS), strokes(run))
        self.assertLessEqual(statistics.median(keys), self.SETTLE + 20, keys)
        # A dart held back by a read that sent nothing comes up to LoopTime
        # late; a busy machine's hiccup now and then is no such rule.
        self.assertLessEqual(len(late), 4, "darts LoopTime-late: %s" % late)
        self.assertLessEqual(max(keys), self.SETTLE + 150, keys)


class BounceTest(unittest.TestCase):
    """A bounce at LoopTime 1: each dart closes two contacts 3 ms apart, and
    gives one key, the lower button's, though the poll interval is far
    shorter than SettleTime (10, the default): the contacts within
    SettleTime of the first are one dart."""

    BOUNCES = [
        # (first contact, second contact 3 ms later, note)
        (T20, SI19, "the lower button second"),
        (SI19, D07, "the lower button first"),
        (D20, T20, "a double and a treble"),
    ]
    DARTS = 25

    def test_two_contacts_3_ms_apart_give_one_key_at_loop_time_1(self):
        lines, wanted = ['controller board "PC-DARTS 1" axes=2\n'], []
        default_key = {T20: VK_OEM_PERIOD, SI19: VK_DECIMAL, D07: VK_OEM_3, D20: 76}
        for i in range(self.DARTS):
            first, second, _ = self.BOUNCES[i % len(self.BOUNCES)]
            at = 1000 + 200 * i
            lines.append("at %d board press %d\nat %d board press %d\n"
                         % (at, first, at + 3, second))
            lines.append("at %d board release %d\nat %d board release %d\n"
                         % (at + 40, first, at + 43, second))
            wanted.append(default_key[min(first, second)])
        run = harness.run("board-bounce", "".join(lines), 1000 + 200 * self.DARTS + 500,
                          ini="[CONFIG]\r\nLoopTime=1\r\n")
        sent = [k.vk for k in downs(run)]
        print("\na bounce at LoopTime 1: %d darts of two contacts 3 ms apart gave %d keys"
              % (self.DARTS, len(sent)))
        self.assertEqual(len(sent), self.DARTS, "one key a dart, not one a contact")
        self.assertEqual(sent, wanted, "the lower button's key")


class SetupFaultTest(unittest.TestCase):
    """A failed set-up step shows the player a box naming it and ends the
    process with -1 once the box is closed; a failed axis range only stops
    the axis walk."""

    def test_set_up_faults(self):
        board = 'controller board "PC-DARTS 1" axes=3\n'
        # (fault, exit code, created devices, the failed step as reported, note)
        rows = [
            ("fault dinput create", -1, [], "DirectInput8Create", "DirectInput8Create"),
            ("fault keyboard setproperty:buffersize", -1, ["keyboard"],
             "keyboard SetProperty(DIPROP_BUFFERSIZE)",
             "keyboard buffer size: the mouse is never made"),
            ("fault mouse createdevice", -1, ["keyboard"], "mouse CreateDevice", "mouse creation"),
            ("fault dinput enumdevices", -1, ["keyboard", "mouse"], "EnumDevices", "discovery"),
            ("fault board setdataformat", -1, ["keyboard", "mouse", "board"],
             "board SetDataFormat", "board format"),
        ]
        for i, (fault, code, created, step, note) in enumerate(rows):
            with self.subTest(note):
                with harness.Utility("board-setup-%d" % i, script=board + fault + "\n") as u:
                    u.start()
                    box = u.start_up_box()
                    self.assertIn("\n%s returned 0x80004005.\n" % step, box or "")
                    self.assertTrue(u.close_start_up_box())
                    self.assertEqual(u.wait_exit(30), code)
                made = [l.args["device"] for l in calls(u, "dinput", "CreateDevice")
                        if harness.hr(l.args["hr"]) == 0]
                self.assertEqual(made, created)
                # Wine shows the debug output: the step and the fault's E_FAIL.
                self.assertEqual(u.debug_lines(), ["velmorastine: start-up failed: %s returned "
                                                   "0x80004005" % step])

    def test_failed_range_stops_the_axis_walk_only(self):
        with harness.Utility("board-setup-range", keys=True, script="""
controller board "PC-DARTS 1" axes=3
fault board setproperty:range call 2
at 700 board press 24
at 720 board release 24
""") as u:
            u.start()
            u.wait_for_setup()
            u.sleep_until(1100)
            self.assertEqual(u.close(), 0)
            u.stop_keyrec()
        ranges = [l.args["obj"] for l in calls(u, "board", "SetProperty")
                  if l.args["prop"] == "DIPROP_RANGE"]
        self.assertEqual(ranges, ["0x2", "0x102"])
        self.assertEqual([vk for vk, _, _ in strokes(u)], [VK_OEM_PERIOD])


if __name__ == "__main__":
    unittest.main()
