"""The Wine half of make bench, and the one table it prints.

  wine_bench.py measure --out FILE [--seconds 20] [--repeats 3] [--presses 200]
      Inside scripts/wine-session.sh: idle CPU of the real exe (reading the
      board on arrival, and at the fixed pace, the floor it is set against)
      and of the spinning build, dart-to-key latency (on arrival at
      SettleTime 10 and 0, and at the fixed pace), the fixed pace's pacing
      and the idle board reads, and the darts' latency while the utility
      is kept busy (the tray menu open, reloads of a file of 3,000 map
      sections, floods of 200,000 messages, the board window's first
      show), the throw log's cost (the latency with the log on and off,
      side by side, and a soak of 10,000 darts with the log on), with the
      scripted test board and the key recorder; writes the figures as
      JSON.
  wine_bench.py report --results DIR --wine FILE --exe FILE --imports FILE
      Prints the table from the host figures (Google Benchmark JSON,
      callgrind, allocations) and the Wine ones.

The paths of the built tools come from the environment, as for the
end-to-end tests: VELMORASTINE_BUILD_DIR, VELMORASTINE_EXE,
VELMORASTINE_TESTBOARD, VELMORASTINE_KEYREC, and VELMORASTINE_SPIN_EXE for
the spinning build.
"""

import argparse
import datetime
import json
import os
import random
import re
import shutil
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

SPIN_EXE = os.environ.get("VELMORASTINE_SPIN_EXE", "")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
LOOP_TIMES = (100, 1)
KEY_ON_TIME = 10
BOARD = "board"
DART_BUTTON = 24  # T20
DART_VK = 190     # VK_OEM_PERIOD, the default key of T20
SETTLE_S = 3.0    # start-up of the exe before an idle measurement

CONTROLLER = 'controller %s "PC-DARTS 1" axes=2\n' % BOARD


# How the board is read: on arrival (the default, with its SettleTime) or
# at the fixed pace of ReadOnArrival=0.
FIXED = "ReadOnArrival=0\r\n"


def settle(ms):
    return "SettleTime=%d\r\n" % ms


# The latency runs: (key, LoopTime, the [CONFIG] lines of the pace).
LATENCY_RUNS = (("arrival-10", 100, settle(10)), ("arrival-0", 100, settle(0)),
                ("fixed-100", 100, FIXED), ("fixed-1", 1, FIXED))


def ini(loop_time, pace=""):
    return "[CONFIG]\r\nLoopTime=%d\r\nKeyOnTime=%d\r\n%s" % (loop_time, KEY_ON_TIME, pace)


class BenchUtility(harness.Utility):
    """A harness run of a given exe build, with the board's trace optional:
    the trace writes a line per device read, which is no part of the
    utility's own idle cost."""

    def __init__(self, name, exe, loop_time, script=CONTROLLER, keys=False, trace=True, pace="",
                 more=""):
        super().__init__(name, script=script, ini=ini(loop_time, pace) + more, board=True,
                         keys=keys)
        if os.path.abspath(exe) != os.path.abspath(harness.EXE):
            shutil.copyfile(exe, self.exe)
        self.traced = trace

    def env(self):
        env = super().env()
        if not self.traced:
            env.pop("VELMORASTINE_BOARD_TRACE", None)
        return env


# -- process CPU ------------------------------------------------------------------


def cpu_ticks(pid):
    """utime + stime of the process, all its threads, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        text = f.read()
    fields = text[text.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def wineserver_pid():
    """The wineserver of this session's prefix: the one that works in the
    prefix's server directory, server-<dev>-<inode> of WINEPREFIX."""
    st = os.stat(os.environ["WINEPREFIX"])
    wanted = "server-%x-%x" % (st.st_dev, st.st_ino)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                if not f.read().startswith("wineserver"):  # wineserver32 on Debian
                    continue
            if os.path.basename(os.readlink("/proc/%s/cwd" % entry)) == wanted:
                return int(entry)
        except OSError:
            continue
    return None


def exe_pid(process, exe):
    """The Unix process that runs the exe: wine runs it in the process it
    was started as; failing that, the one of that name that runs from the
    exe's folder."""
    comm_name = os.path.basename(exe)[:15]  # the kernel keeps 15 bytes

    def read(pid, what):
        try:
            with open("/proc/%d/%s" % (pid, what), "rb") as f:
                return f.read().decode("latin-1").strip()
        except OSError:
            return ""

    if read(process.pid, "comm") == comm_name:
        return process.pid
    folder = os.path.dirname(exe)
    for entry in os.listdir("/proc"):
        if entry.isdigit() and read(int(entry), "comm") == comm_name:
            try:
                if os.readlink("/proc/%s/cwd" % entry) == folder:
                    return int(entry)
            except OSError:
                continue
    raise RuntimeError("no process runs %s" % exe)


def cpu_ns(pid):
    """Nanoseconds on a processor of all the process's threads
    (schedstat), finer than the clock ticks of stat; None without it."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None
    return total


def percent(ticks, seconds):
    return 100.0 * ticks / CLOCK_TICKS / seconds


def percent_ns(before, after, seconds):
    if before is None or after is None:
        return None
    return 100.0 * (after - before) / 1e9 / seconds


IDM_SHOW_BOARD = 40005


def open_board_window():
    """The tray menu's "Show board", as another program sends it; waits
    until the board window shows."""
    def trayctl(*args):
        return subprocess.run([harness.WINE, harness.TRAYCTL] + [str(a) for a in args],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=60)
    if trayctl("send", 0x0111, IDM_SHOW_BOARD, 0).returncode != 0:
        raise RuntimeError("the tray window did not take the board item")
    shown = harness.wait_for(
        lambda: b"visible 1" in trayctl("board", 5000).stdout, 20, step=0.5)
    if not shown:
        raise RuntimeError("the board window did not show")


def idle_run(name, exe, loop_time, seconds, board_window=False, pace="", feed_clients=None):
    """CPU of the exe and of the wineserver while the board stays quiet;
    with board_window, while the board window is open as well; with
    feed_clients, while that many clients of the live feed wait idle."""
    port = free_port() if feed_clients is not None else 0
    more = "[FEED]\r\nPort=%d\r\n" % port if port else ""
    with BenchUtility(name, exe, loop_time, trace=False, pace=pace, more=more) as u:
        process = u.start()
        time.sleep(SETTLE_S)
        clients = FeedClients(port, feed_clients) if feed_clients else None
        if board_window:
            open_board_window()
            time.sleep(SETTLE_S)  # its first paint
        if process.poll() is not None:
            raise RuntimeError("%s ended during start-up (exit %s)" % (name, process.returncode))
        pid = exe_pid(process, u.exe)
        server = wineserver_pid()
        if server is None:
            raise RuntimeError("no wineserver found for WINEPREFIX")
        t0, c0, s0 = time.monotonic(), cpu_ticks(pid), cpu_ticks(server)
        n0, m0 = cpu_ns(pid), cpu_ns(server)
        time.sleep(seconds)
        t1, c1, s1 = time.monotonic(), cpu_ticks(pid), cpu_ticks(server)
        n1, m1 = cpu_ns(pid), cpu_ns(server)
        alive = process.poll() is None
        if clients:
            clients.close()
        u.close()
    if not alive:
        raise RuntimeError("%s ended during the measurement" % name)
    elapsed = t1 - t0
    exe_ns, server_ns = percent_ns(n0, n1, elapsed), percent_ns(m0, m1, elapsed)
    return {"exe": percent(c1 - c0, elapsed), "wineserver": percent(s1 - s0, elapsed),
            "total": percent(c1 - c0 + s1 - s0, elapsed), "seconds": elapsed,
            "exe_ns": exe_ns, "total_ns": None if exe_ns is None or server_ns is None
            else exe_ns + server_ns}


# -- latency and pacing ---------------------------------------------------------------


def dart_script(loop_time, presses, rng, on_arrival=False):
    """Presses of T20, each in a poll of its own, at random phases of the
    poll interval: the gaps are more than one interval and a key stroke
    apart and vary over a whole interval. Read on arrival, a release that
    comes after its press's poll (at SettleTime 0) is read in a poll of its
    own, and LoopTime after that poll comes first: the gaps are then two
    intervals longer, so that each dart is read as it lands."""
    lines = [CONTROLLER]
    at = 1500
    for _ in range(presses):
        at += loop_time + KEY_ON_TIME + 8 + rng.randint(0, loop_time + 1)
        if on_arrival:
            at += 2 * loop_time
        lines.append("at %d %s press %d\n" % (at, BOARD, DART_BUTTON))
        lines.append("at %d %s release %d\n" % (at + 5, BOARD, DART_BUTTON))
    return "".join(lines), at


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(fraction * (len(ordered) - 1))))]


def latency_run(key, loop_time, pace, presses, rng):
    script, last = dart_script(loop_time, presses, rng, on_arrival=not key.startswith("fixed"))
    with BenchUtility("bench-latency-" + key, harness.EXE, loop_time, script=script,
                      keys=True, pace=pace) as u:
        u.start()
        u.wait_for_setup()
        u.sleep_until(last + 500)
        u.close()
        time.sleep(0.2)  # the recorder's last lines
        u.stop_keyrec()
        records = [r for r in u.records(BOARD)
                   if r.ofs == 48 + DART_BUTTON and r.data & 0x80]
        downs = [k for k in u.keys() if k.down and k.vk == DART_VK]
        reads = [l.tick for l in u.trace() if l.device == BOARD and harness.is_read(l)]
    # Each press in order with the first key-down after the read that
    # delivered it.
    latencies, phases = [], []
    k = 0
    for r in records:
        while k < len(downs) and downs[k].tick < r.read_tick:
            k += 1
        if k == len(downs):
            break
        latencies.append(downs[k].tick - r.stamp)
        before = [t for t in reads if t < r.read_tick]
        if before:
            phases.append(r.stamp - before[-1])
        k += 1
    if not latencies:
        raise RuntimeError("no key-down matched a press at LoopTime %d" % loop_time)
    return {"scripted": presses, "delivered": len(records), "keys": len(downs),
            "rows": log_rows(u), "latencies": latencies,
            "n": len(latencies), "median": statistics.median(latencies),
            "p95": percentile(latencies, 0.95), "max": max(latencies), "min": min(latencies),
            "phase_min": min(phases) if phases else None,
            "phase_max": max(phases) if phases else None}


# -- the live feed ------------------------------------------------------------------

FEED_CLIENTS = 8


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class FeedClients:
    """count WebSocket clients of the feed, of plain sockets: each reads
    every message as it comes and keeps the wall time it came at."""

    def __init__(self, port, count):
        self.got = [[] for _ in range(count)]
        self.sockets = []
        for i in range(count):
            s = socket.create_connection(("127.0.0.1", port), timeout=10)
            s.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      b"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                      b"Sec-WebSocket-Version: 13\r\n\r\n")
            self.sockets.append(s)
        self.threads = [threading.Thread(target=self.read, args=(s, got), daemon=True)
                        for s, got in zip(self.sockets, self.got)]
        for t in self.threads:
            t.start()

    @staticmethod
    def read(s, got):
        s.settimeout(None)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                data += s.recv(4096)
            data = data.split(b"\r\n\r\n", 1)[1]
            while True:
                while len(data) >= 2:
                    n, at = data[1] & 0x7F, 2
                    if n == 126:
                        if len(data) < 4:
                            break
                        n, at = int.from_bytes(data[2:4], "big"), 4
                    if len(data) < at + n:
                        break
                    if data[0] & 0x0F == 0x1:  # a text frame: a message
                        got.append((time.time(), data[at:at + n]))
                    data = data[at + n:]
                part = s.recv(65536)
                if not part:
                    return
                data += part
        except OSError:
            return

    def close(self):
        for s in self.sockets:
            s.close()
        for t in self.threads:
            t.join(5)


def dart_wall_time(text):
    """The wall time of the newest dart of a message, from its "time"."""
    throws = json.loads(text)["data"]["throws"]
    if not throws:
        return None
    stamp = throws[-1]["time"]
    return datetime.datetime.fromisoformat(stamp).timestamp()


def feed_latency_run(key, clients, presses, rng):
    """Darts on arrival (SettleTime 10) with the feed on and clients
    connected: their keys' latency, and each dart's delay from its
    judgement to each client."""
    script, last = dart_script(100, presses, rng, on_arrival=True)
    port = free_port()
    with BenchUtility("bench-feed-" + key, harness.EXE, 100, script=script, keys=True,
                      pace=settle(10), more="[FEED]\r\nPort=%d\r\n" % port) as u:
        u.start()
        u.wait_for_setup()
        feed = FeedClients(port, clients) if clients else None
        u.sleep_until(last + 500)
        u.close()
        time.sleep(0.2)
        u.stop_keyrec()
        if feed:
            feed.close()
        records = [r for r in u.records(BOARD) if r.ofs == 48 + DART_BUTTON and r.data & 0x80]
        downs = [k for k in u.keys() if k.down and k.vk == DART_VK]
    latencies = [d.tick - r.stamp for r, d in zip(records, downs)]
    delays = []
    for got in (feed.got if feed else []):
        for at, text in got:
            judged = dart_wall_time(text)
            if judged is not None and json.loads(text)["data"]["event"] == "Throw detected":
                delays.append((at - judged) * 1000.0)
    if not latencies:
        raise RuntimeError("no key-down matched a press with %d feed clients" % clients)
    result = {"clients": clients, "n": len(latencies), "scripted": presses,
              "median": statistics.median(latencies), "p95": percentile(latencies, 0.95),
              "max": max(latencies)}
    if delays:
        result.update({"delivered": len(delays), "delay_median": statistics.median(delays),
                       "delay_p95": percentile(delays, 0.95), "delay_max": max(delays)})
    return result


def board_reads(u):
    return [l.tick for l in u.trace() if l.device == BOARD and harness.is_read(l)]


def pacing_run(loop_time, seconds):
    """The fixed pace's read intervals, up to the close: the close itself
    holds the loop up for a while, which is no part of the pace."""
    with BenchUtility("bench-pacing-%d" % loop_time, harness.EXE, loop_time, pace=FIXED) as u:
        u.start()
        u.wait_for_setup()
        time.sleep(seconds)
        reads = board_reads(u)
        u.close()
    intervals = [b - a for a, b in zip(reads, reads[1:])]
    if not intervals:
        raise RuntimeError("no board reads at LoopTime %d" % loop_time)
    deviations = [iv - (loop_time + 1) for iv in intervals]
    return {"n": len(intervals), "median_interval": statistics.median(intervals),
            "median_deviation": statistics.median(deviations),
            "max_deviation": max(abs(d) for d in deviations),
            "min_interval": min(intervals), "max_interval": max(intervals)}


def idle_reads_run(key, pace, seconds):
    """The board reads of an idle run, per 10 s, counted over the last
    seconds before the close."""
    with BenchUtility("bench-reads-" + key, harness.EXE, 100, pace=pace) as u:
        u.start()
        u.wait_for_setup()
        time.sleep(SETTLE_S)
        first = len(board_reads(u))
        t0 = time.monotonic()
        time.sleep(seconds)
        counted = len(board_reads(u)) - first
        elapsed = time.monotonic() - t0
        u.close()
    return {"reads": counted, "seconds": elapsed, "per_10_s": counted * 10.0 / elapsed}


# -- soak ----------------------------------------------------------------------------

# The first 32 buttons, each given a key of its own (A to Z, then 0 to 5):
# with the defaults the single inner and outer segments share their keys.
SOAK_NAMES = ["%s%02d" % (kind, n) for kind in ("SI", "SO", "D", "T")
              for n in (20, 12, 14, 8, 7, 19, 16, 11)]
SOAK_KEYS = list(range(65, 91)) + list(range(48, 54))
SOAK_LOOP_TIME = 5


def soak_ini():
    return ini(SOAK_LOOP_TIME) + "[KEYCODE]\r\n" + "".join(
        "%s=%d\r\n" % (name, vk) for name, vk in zip(SOAK_NAMES, SOAK_KEYS))


def soak_script(darts, gap_ms, rng):
    """darts presses gap_ms apart over the 32 buttons, each button once per
    round of 32 in a shuffled order; (script, [(time, button)], last time)."""
    lines, plan, order = [CONTROLLER], [], []
    at = 1500
    for _ in range(darts):
        if not order:
            order = list(range(32))
            rng.shuffle(order)
        button = order.pop()
        at += gap_ms
        plan.append((at, button))
        lines.append("at %d %s press %d\n" % (at, BOARD, button))
        lines.append("at %d %s release %d\n" % (at + 5, BOARD, button))
    return "".join(lines), plan, at


def vm_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def soak_run(darts, gap_ms, rng):
    """Every dart's fate: sent with the right key, lost (and why) or extra."""
    script, plan, last = soak_script(darts, gap_ms, rng)
    with BenchUtility("bench-soak-%d" % gap_ms, harness.EXE, SOAK_LOOP_TIME, script=script,
                      keys=True) as u:
        with open(u.ini, "w") as f:
            f.write(soak_ini())
        process = u.start()
        u.wait_for_setup()
        pid = exe_pid(process, u.exe)
        rss_start = vm_rss_kib(pid)
        u.sleep_until(last + 1000)
        rss_end = vm_rss_kib(pid)
        u.close()
        time.sleep(0.5)  # the recorder's last lines
        u.stop_keyrec()
        downs = [k for k in u.keys() if k.down]
        ups = [k for k in u.keys() if not k.down]
        # The presses in each read, as the board delivered them.
        reads = []
        for l in u.trace():
            if l.device == BOARD and harness.is_read(l):
                presses = []
                for item in l.args.get("records", "-").split(","):
                    if item != "-":
                        ofs, data, stamp = item.split(":")
                        if int(data, 16) & 0x80:
                            presses.append(harness.Record(l.tick, int(ofs), int(data, 16),
                                                          int(stamp)))
                reads.append((l.tick, presses))
    # One key-down is due for each read that delivered a press: the lowest
    # button's key. The others of that read are lost by the one-key rule.
    due = []  # (read tick, button, stamp)
    same_pass = 0
    delivered = 0
    for tick, presses in reads:
        if not presses:
            continue
        delivered += len(presses)
        low = min(presses, key=lambda r: r.ofs)
        due.append((tick, low.ofs - 48, low.stamp))
        same_pass += len(presses) - 1
    right, wrong, latencies = 0, 0, []
    k = 0
    matched = 0
    for tick, button, stamp in due:
        while k < len(downs) and downs[k].tick < tick:
            k += 1
        if k == len(downs):
            break
        if downs[k].vk == SOAK_KEYS[button]:
            right += 1
        else:
            wrong += 1
        latencies.append(downs[k].tick - stamp)
        matched += 1
        k += 1
    never_read = darts - delivered
    return {"darts": darts, "gap_ms": gap_ms, "loop_time": SOAK_LOOP_TIME,
            "sent": len(downs), "ups": len(ups), "right_vk": right, "wrong_vk": wrong,
            "lost": darts - right - wrong, "lost_same_pass": same_pass,
            "lost_never_read": never_read, "lost_unsent": len(due) - matched,
            "extra": max(0, len(downs) - matched),
            "latency_median": statistics.median(latencies) if latencies else None,
            "latency_p99": percentile(latencies, 0.99) if latencies else None,
            "latency_max": max(latencies) if latencies else None,
            "rss_start_kib": rss_start, "rss_end_kib": rss_end}


# -- the throw log -------------------------------------------------------------------

LOG_OFF = "[LOG]\r\nThrows=0\r\n"
LOG_SOAK_GAP = 20


def log_rows(u):
    """The rows the throw log wrote, in all its files: each line but the
    header."""
    folder = os.path.join(u.folder, "throws")
    if not os.path.isdir(folder):
        return 0
    rows = 0
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            rows += max(0, f.read().count(b"\r\n") - 1)
    return rows


def log_latency_runs(presses, repeats, rng):
    """The dart-to-key latency on arrival at SettleTime 10 with the log off
    and on, the runs interleaved, so that a busy moment of the machine
    falls on both alike; each side's latencies pooled."""
    result = {"off": [], "on": [], "rows": 0, "keys_on": 0}
    for rep in range(repeats):
        for key in ("off", "on"):
            pace = settle(10) + (LOG_OFF if key == "off" else "")
            run = latency_run("log-%s-%d" % (key, rep), 100, pace, presses, rng)
            result[key] += run["latencies"]
            if key == "on":
                result["rows"] += run["rows"]
                result["keys_on"] += run["keys"]
    return result


def log_soak_run(darts, rng):
    """darts darts LOG_SOAK_GAP ms apart with the log on, the exe's VmRSS
    sampled every 10 s; the rows written."""
    script, _, last = soak_script(darts, LOG_SOAK_GAP, rng)
    with BenchUtility("bench-log-soak", harness.EXE, SOAK_LOOP_TIME, script=script,
                      trace=False) as u:
        with open(u.ini, "w") as f:
            f.write(soak_ini())
        process = u.start()
        # No trace: set-up is seen as the first debug line of a dart.
        if not harness.wait_for(lambda: process.poll() is not None or
                                any(" -> " in l for l in u.debug_lines()), 60, 0.5):
            raise RuntimeError("no dart of the soak was told")
        u.setup_seen_at = time.monotonic() - 1.6  # the first dart comes at 1.5 s
        pid = exe_pid(process, u.exe)
        samples = []
        while True:
            samples.append(vm_rss_kib(pid))
            if time.monotonic() - u.setup_seen_at > (last + 1000) / 1000.0:
                break
            time.sleep(10)
        u.close()
        rows = log_rows(u)
    return {"darts": darts, "gap_ms": LOG_SOAK_GAP, "rows": rows, "rss_kib": samples}


# -- darts while the utility is kept busy ---------------------------------------------
#
# Darts over eight buttons of keys of their own while something else asks
# for the utility's time: the tray menu held open, reloads of a file of
# 3,000 map sections, 200,000 messages from four other programs, the board
# window's first show. Each dart is timed from its record's stamp to its
# key-down, or, where no key is sent (our own window in front), to its
# debug line, which Wine stamps with the same clock (WINEDEBUG +timestamp).

BUSY_NAMES = ("D20", "D12", "D14", "D08", "D07", "D19", "D16", "D11")
BUSY_BUTTONS = [harness.button_named(name) for name in BUSY_NAMES]
BUSY_KEYS = [65 + i for i in range(len(BUSY_NAMES))]  # A to H
BUSY_SETTLE = 10  # the default SettleTime, which each figure leaves out
BUSY_SECTIONS = 3000
BUSY_FLOOD, BUSY_FLOODERS = 200000, 4
WM_NULL, WM_CANCELMODE, WM_COMMAND = 0x0000, 0x001F, 0x0111
WM_TRAYICON, WM_RBUTTONDOWN = 0x8064, 0x0204
IDM_RELOAD_SETTINGS = 40004
BUSY_FIRST = 2000


class StampedUtility(BenchUtility):
    """A bench run whose debug lines carry Wine's time stamps."""

    def env(self):
        return dict(super().env(), WINEDEBUG="-all,+debugstr,+timestamp")

    def stamped_lines(self):
        """(tick, text) of each debug line."""
        self.log.flush()
        found = re.findall(r'^(\d+)\.(\d{3}):[0-9a-f]+:\w+:debugstr:OutputDebugStringA "(.*)"',
                           self._read(self.log.name), re.M)
        return [(int(sec) * 1000 + int(ms), text.replace("\\n", "")) for sec, ms, text in found]


def trayctl_run(*args):
    return subprocess.run([harness.WINE, harness.TRAYCTL] + [str(a) for a in args],
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=120)


def busy_file(loop_time, maps):
    """[CONFIG] and [KEYCODE]; with maps, after 3,000 game maps, none of a
    program that runs here."""
    text = ini(loop_time) + "[KEYCODE]\r\n" + "".join(
        "%s=%d\r\n" % (name, vk) for name, vk in zip(BUSY_NAMES, BUSY_KEYS))
    if not maps:
        return text
    return "".join("[game%04d.exe]\r\nD20=%d\r\nKeyOnTime=20\r\n" % (i, 90 - i % 26)
                   for i in range(BUSY_SECTIONS)) + text


def script_now(u):
    return (time.monotonic() - u.setup_seen_at) * 1000


def hold_menu(u, times):
    """The tray menu opened as a right press on the icon opens it, before
    the darts, and closed after them; the span it was open (script ms)."""
    u.sleep_until(times[0] - 1500)
    trayctl_run("post", WM_TRAYICON, 0, WM_RBUTTONDOWN)
    if trayctl_run("menu", 5000).returncode != 0:
        raise RuntimeError("the tray menu did not open")
    opened = script_now(u)
    u.sleep_until(times[-1] + 500)
    shown = trayctl_run("menu", 0).returncode == 0
    closed = script_now(u)
    # As a click elsewhere would end it.
    trayctl_run("post", WM_CANCELMODE, 0, 0)
    if trayctl_run("no-menu", 5000).returncode != 0:
        raise RuntimeError("the tray menu did not close")
    if not shown:
        raise RuntimeError("the tray menu closed before the darts ended")
    return opened, closed


def keep_reloading(u, times):
    """Reloads one after another, the file written anew before each so
    that it is read whole; the span from the first to the last."""
    u.sleep_until(times[0] + 300)
    began, count = script_now(u), 0
    while script_now(u) < times[-1] - 1000:
        with open(u.ini, "w", newline="") as f:
            f.write(u.busy_text)
        if trayctl_run("send", WM_COMMAND, IDM_RELOAD_SETTINGS, 0).returncode != 0:
            raise RuntimeError("the reload was not taken")
        count += 1
        time.sleep(0.3)
    u.reloads = count
    return began, script_now(u)


def flood(how):
    def disturb(u, times):
        u.sleep_until(times[0] - 500)
        floods = [subprocess.Popen([harness.WINE, harness.TRAYCTL, how, str(WM_NULL), "0", "0",
                                    str(BUSY_FLOOD // BUSY_FLOODERS)], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                  for _ in range(BUSY_FLOODERS)]
        began = script_now(u)
        try:
            codes = [f.wait(600) for f in floods]
        finally:
            for f in floods:
                if f.poll() is None:
                    f.kill()
        if codes != [0] * BUSY_FLOODERS:
            raise RuntimeError("not every message was given: %s" % codes)
        return began, script_now(u)
    return disturb


def first_show(u, times):
    """Show board, as the menu item asks for it, once the darts fly; the
    span from the request to half a second after the window showed."""
    u.sleep_until(times[0] + 500)
    began = script_now(u)
    open_board_window()
    return began, script_now(u) + 500


# The runs: (key, LoopTime, ms between darts, darts, what keeps it busy,
# the 3,000 maps in the file, timed to the key or to the debug line). With
# the menu open nothing may be typed; a dart during the board window's
# show may be sent or not, as the front is the window's only once it
# shows, so its line times it either way.
BUSY_RUNS = (
    ("menu", 100, 250, 30, hold_menu, False, "line"),
    ("reload-100", 100, 250, 40, keep_reloading, True, "key"),
    ("reload-10", 10, 60, 150, keep_reloading, True, "key"),
    ("flood-post", 100, 250, 40, flood("post"), False, "key"),
    ("flood-send", 100, 250, 100, flood("send"), False, "key"),
    ("show", 10, 40, 60, first_show, False, "line"),
)
QUIET_RUNS = ("menu",)


def busy_run(key, loop_time, gap, darts, disturb, maps, by):
    times = [BUSY_FIRST + i * gap for i in range(darts)]
    buttons = [BUSY_BUTTONS[i % len(BUSY_BUTTONS)] for i in range(darts)]
    script = CONTROLLER + "".join("at %d %s press %d\nat %d %s release %d\n"
                                  % (at, BOARD, b, at + 30, BOARD, b)
                                  for at, b in zip(times, buttons))
    with StampedUtility("bench-busy-" + key, harness.EXE, loop_time, script=script,
                        keys=True) as u:
        u.busy_text = busy_file(loop_time, maps)
        with open(u.ini, "w", newline="") as f:
            f.write(u.busy_text)
        u.reloads = None
        u.start()
        u.wait_for_setup()
        began, ended = disturb(u, times)
        u.sleep_until(max(times[-1], ended) + 1000)
        u.close()
        time.sleep(0.2)  # the recorder's last lines
        u.stop_keyrec()
        base = u.base()
        downs = [k for k in u.keys() if k.down]
        lines = [(tick, text.split()[1]) for tick, text in u.stamped_lines() if " -> " in text]
        reads = [r.read_tick - r.stamp for r in u.records(BOARD)
                 if r.data & 0x80 and began <= r.stamp - base <= ended]
    # Each line and each key-down is the latest dart of its button before
    # it: a dart of none is lost, or merged into another's.
    darts_of = {}
    for at, b in zip(times, buttons):
        darts_of.setdefault(b, []).append(base + at)

    def matched(events):
        first = {}
        for tick, b in events:
            stamps = [t for t in darts_of.get(b, []) if t <= tick]
            if stamps:
                first.setdefault(stamps[-1], tick)
        return [first[base + at] - base - at - BUSY_SETTLE for at, b in zip(times, buttons)
                if began <= at <= ended and base + at in first]
    told = matched([(tick, harness.button_named(name)) for tick, name in lines])
    keyed = matched([(k.tick, BUSY_BUTTONS[BUSY_KEYS.index(k.vk)]) for k in downs
                     if k.vk in BUSY_KEYS])
    during = sum(1 for at in times if began <= at <= ended)
    if not during:
        raise RuntimeError("no dart was thrown while it was busy (%d..%d ms)" % (began, ended))
    figures = keyed if by == "key" else told
    return {"loop_time": loop_time, "gap": gap, "darts": darts, "during": during,
            "span_ms": ended - began, "by": by, "without": during - len(figures),
            # Where nothing is to be sent (QUIET_RUNS): the keys typed from
            # the start of the busy span on, late ones among them.
            "typed": sum(1 for k in downs if k.tick >= base + began),
            "reloads": u.reloads,
            "read_median": statistics.median(reads) if reads else None,
            "read_max": max(reads) if reads else None,
            "median": statistics.median(figures) if figures else None,
            "max": max(figures) if figures else None}


def save(result, path):
    """Written after every step, so a step that fails keeps the others."""
    with open(path, "w") as f:
        json.dump(result, f, indent=1)


def step(result, path, what, measure_step):
    print("bench: " + what, flush=True)
    try:
        return measure_step()
    except (RuntimeError, AssertionError, OSError) as e:
        print("bench: %s failed: %s" % (what, e), flush=True)
        result.setdefault("failures", []).append("%s: %s" % (what, e))
        return None
    finally:
        save(result, path)


def measure(args):
    why = harness.missing_tools(board=True, keys=True)
    if why:
        sys.exit("wine_bench: " + why)
    if "idle" in args.only and (not SPIN_EXE or not os.path.isfile(SPIN_EXE)):
        sys.exit("wine_bench: the spinning build is missing (VELMORASTINE_SPIN_EXE)")
    rng = random.Random(args.random)
    result = {"seconds": args.seconds, "repeats": args.repeats, "idle": {}, "latency": {},
              "pacing": {}, "reads": {}}
    # The waiting build reads the board on arrival; the same exe at the
    # fixed pace is the floor it is set against, the spinning build the
    # loop that never waits.
    builds = (("waiting", harness.EXE, ""), ("fixed", harness.EXE, FIXED),
              ("spinning", SPIN_EXE, ""))
    # Interleaved, so a busy moment of the machine falls on every build alike.
    idle_steps = "idle" in args.only or "window" in args.only
    for rep in range(args.repeats if idle_steps else 0):
        for loop_time in LOOP_TIMES if "idle" in args.only else ():
            for build, exe, pace in builds:
                if build == "fixed" and loop_time != 100:
                    continue
                key = "%s-%d" % (build, loop_time)
                run = step(result, args.out, "idle %s, run %d of %d" % (key, rep + 1, args.repeats),
                           lambda: idle_run("bench-idle-" + key, exe, loop_time, args.seconds,
                                            pace=pace))
                if run:
                    result["idle"].setdefault(key, []).append(run)
        if "window" in args.only:
            key = "window-100"
            run = step(result, args.out, "idle with the board window open, run %d of %d"
                       % (rep + 1, args.repeats),
                       lambda: idle_run("bench-idle-" + key, harness.EXE, 100, args.seconds,
                                        board_window=True))
            if run:
                result["idle"].setdefault(key, []).append(run)
    for darts, gap in ((args.soak_darts, 100), (args.soak_fast_darts, 15)):
        if "soak" in args.only and darts > 0:
            soak = step(result, args.out, "soak, %d darts %d ms apart" % (darts, gap),
                        lambda: soak_run(darts, gap, rng))
            if soak:
                result.setdefault("soak", {})[str(gap)] = soak
    if "log" in args.only:
        runs = step(result, args.out, "latency with the throw log off and on, %d presses each"
                    % args.presses, lambda: log_latency_runs(args.presses, args.repeats, rng))
        if runs:
            result["log_latency"] = runs
        if args.log_soak_darts > 0:
            soak = step(result, args.out, "throw log soak, %d darts %d ms apart"
                        % (args.log_soak_darts, LOG_SOAK_GAP),
                        lambda: log_soak_run(args.log_soak_darts, rng))
            if soak:
                result["log_soak"] = soak
    for key, loop_time, gap, darts, disturb, maps, by in BUSY_RUNS:
        if "busy" not in args.only:
            break
        busy = step(result, args.out,
                    "darts while busy: %s, %d darts %d ms apart" % (key, darts, gap),
                    lambda: busy_run(key, loop_time, gap, darts, disturb, maps, by))
        if busy:
            result.setdefault("busy", {})[key] = busy
    for key, loop_time, pace in LATENCY_RUNS:
        if "latency" not in args.only:
            break
        lat = step(result, args.out, "latency %s, %d presses" % (key, args.presses),
                   lambda: latency_run(key, loop_time, pace, args.presses, rng))
        if lat:
            result["latency"][key] = lat
    # The feed: latency with no client and with eight, side by side in
    # turns, and idle CPU with eight idle clients.
    for rep in range(args.repeats if "feed" in args.only else 0):
        for clients in (0, FEED_CLIENTS):
            key = "feed-%d" % clients
            lat = step(result, args.out, "latency with %d feed clients, run %d of %d"
                       % (clients, rep + 1, args.repeats),
                       lambda: feed_latency_run(key, clients, args.presses, rng))
            if lat:
                result.setdefault("feed", {}).setdefault(key, []).append(lat)
        run = step(result, args.out, "idle with %d feed clients, run %d of %d"
                   % (FEED_CLIENTS, rep + 1, args.repeats),
                   lambda: idle_run("bench-idle-feed", harness.EXE, 100, args.seconds,
                                    feed_clients=FEED_CLIENTS))
        if run:
            result["idle"].setdefault("feed-100", []).append(run)
    for loop_time in LOOP_TIMES:
        if "latency" not in args.only:
            break
        pace = step(result, args.out, "pacing at LoopTime %d" % loop_time,
                    lambda: pacing_run(loop_time, args.pacing_seconds))
        if pace:
            result["pacing"][str(loop_time)] = pace
    for key, pace in (("arrival", ""), ("fixed", FIXED)):
        if "reads" not in args.only:
            break
        reads = step(result, args.out, "idle board reads, %s" % key,
                     lambda: idle_reads_run(key, pace, args.reads_seconds))
        if reads:
            result["reads"][key] = reads
    save(result, args.out)
    if result.get("failures"):
        sys.exit("wine_bench: %d step(s) failed" % len(result["failures"]))


# -- the table --------------------------------------------------------------------------


def spread(values, fmt):
    return (fmt + " [" + fmt + ".." + fmt + "]") % (statistics.median(values), min(values),
                                                   max(values))


def verdict(ok):
    return "met" if ok else "MISSED"


def report(args):
    rows = []  # (item, figure, target, verdict)

    def row(item, figure, target="", ok=None):
        if ok is None:
            mark = ""
        elif isinstance(ok, str):
            mark = ok
        else:
            mark = verdict(ok)
        rows.append((item, figure, target, mark))

    wine = None
    if args.wine and os.path.isfile(args.wine):
        with open(args.wine) as f:
            wine = json.load(f)

    if wine:
        idle = wine["idle"]
        names = {"waiting": "waiting (on arrival)", "fixed": "fixed pace (the floor)",
                 "spinning": "spinning"}
        for loop_time in LOOP_TIMES:
            for build in ("waiting", "fixed", "spinning"):
                runs = idle.get("%s-%d" % (build, loop_time), [])
                if not runs:
                    continue
                exe = [r["exe"] for r in runs]
                server = [r["wineserver"] for r in runs]
                total = [r["total"] for r in runs]
                target, ok = "", None
                if build == "waiting" and loop_time == 100:
                    # Judged on the exe alone and on the sum with the
                    # wineserver, which also serves the session's other
                    # processes.
                    target = "<= 0.5 %"
                    ok = "exe %s, sum %s" % (verdict(statistics.median(exe) <= 0.5),
                                             verdict(statistics.median(total) <= 0.5))
                row("1 idle CPU %s, LoopTime %d" % (names[build], loop_time),
                    "exe %s  server %s  sum %s %%" % (spread(exe, "%.3f"), spread(server, "%.3f"),
                                                       spread(total, "%.3f")), target, ok)
            wait = idle.get("waiting-%d" % loop_time)
            spin = idle.get("spinning-%d" % loop_time)
            if wait and spin:
                # One clock tick stands in for a build that used none.
                floor = 100.0 / CLOCK_TICKS / wine["seconds"]
                w = max(statistics.median([r["total"] for r in wait]), floor)
                s = statistics.median([r["total"] for r in spin])
                we = max(statistics.median([r["exe"] for r in wait]), floor)
                se = statistics.median([r["exe"] for r in spin])
                target, ok = "", None
                if loop_time == 100:
                    target, ok = ">= 100x", s / w >= 100
                row("1 idle ratio spinning/waiting, LoopTime %d" % loop_time,
                    "sum %.0fx  exe alone %.0fx" % (s / w, se / we), target, ok)
            fixed = idle.get("fixed-%d" % loop_time)
            if wait and fixed:
                # On the processors' own nanoseconds (schedstat): an idle run
                # may use less than one clock tick.
                def ns(runs, field):
                    values = [r.get(field) for r in runs]
                    return None if None in values else statistics.median(values)
                w_sum, f_sum = ns(wait, "total_ns"), ns(fixed, "total_ns")
                w_exe, f_exe = ns(wait, "exe_ns"), ns(fixed, "exe_ns")
                if None not in (w_sum, f_sum, w_exe, f_exe) and f_sum > 0 and f_exe > 0:
                    row("1 idle CPU on arrival / the fixed pace's, LoopTime %d" % loop_time,
                        "sum %.4f / %.4f %% = %.2f  exe alone %.4f / %.4f %% = %.2f" % (
                            w_sum, f_sum, w_sum / f_sum, w_exe, f_exe, w_exe / f_exe),
                        "<= 0.5", "sum %s, exe %s" % (verdict(w_sum / f_sum <= 0.5),
                                                       verdict(w_exe / f_exe <= 0.5)))
        # The board window open and nothing happening: no timer and no
        # repaint without a change, so the same floor as the closed case.
        window = idle.get("window-100", [])
        if window:
            exe = [r["exe"] for r in window]
            total = [r["total"] for r in window]
            row("1 idle CPU waiting, board window open, LoopTime 100",
                "exe %s  sum %s %%" % (spread(exe, "%.3f"), spread(total, "%.3f")), "<= 0.5 %",
                "exe %s, sum %s" % (verdict(statistics.median(exe) <= 0.5),
                                    verdict(statistics.median(total) <= 0.5)))
        feed_idle = idle.get("feed-100", [])
        if feed_idle:
            exe = [r["exe"] for r in feed_idle]
            total = [r["total"] for r in feed_idle]
            row("8 idle CPU waiting, %d idle feed clients, LoopTime 100" % FEED_CLIENTS,
                "exe %s  sum %s %%" % (spread(exe, "%.3f"), spread(total, "%.3f")), "<= 0.5 %",
                "exe %s, sum %s" % (verdict(statistics.median(exe) <= 0.5),
                                    verdict(statistics.median(total) <= 0.5)))
        feed = wine.get("feed", {})
        alone, served = feed.get("feed-0", []), feed.get("feed-%d" % FEED_CLIENTS, [])
        for runs, clients in ((alone, 0), (served, FEED_CLIENTS)):
            if not runs:
                continue
            row("8 dart-to-key latency, feed on, %d clients, SettleTime 10" % clients,
                "median %s  p95 %s  max %s ms" % (
                    spread([r["median"] for r in runs], "%.1f"),
                    spread([r["p95"] for r in runs], "%d"), spread([r["max"] for r in runs], "%d")))
        if alone and served:
            a = statistics.median([r["median"] for r in alone])
            b = statistics.median([r["median"] for r in served])
            row("8 latency with %d feed clients less with none" % FEED_CLIENTS,
                "%+.1f ms (medians)" % (b - a), "within 1 ms", abs(b - a) <= 1)
            delays = [r for r in served if "delay_median" in r]
            if delays:
                row("8 a dart's judgement to each feed client",
                    "median %s  p95 %s  max %s ms (%d messages)" % (
                        spread([r["delay_median"] for r in delays], "%.1f"),
                        spread([r["delay_p95"] for r in delays], "%.1f"),
                        spread([r["delay_max"] for r in delays], "%.1f"),
                        sum(r["delivered"] for r in delays)))
        for key, loop_time, _ in LATENCY_RUNS:
            lat = wine["latency"].get(key)
            if not lat:
                continue
            if key.startswith("fixed"):
                half = loop_time / 2.0
                what = "fixed pace, LoopTime %d" % loop_time
                ok = lat["max"] <= loop_time + 2 and abs(lat["median"] - half) <= 0.1 * half
                target = "max <= %d, median %.2f..%.2f" % (loop_time + 2, 0.9 * half, 1.1 * half)
            else:
                settle_ms = int(key.split("-")[1])
                what = "on arrival, SettleTime %d, LoopTime %d" % (settle_ms, loop_time)
                ok = lat["median"] <= settle_ms + 3 and lat["max"] <= settle_ms + 10
                target = "median <= %d, max <= %d" % (settle_ms + 3, settle_ms + 10)
            phases = ""
            if lat.get("phase_min") is not None:
                phases = ", phases %d..%d ms" % (lat["phase_min"], lat["phase_max"])
            row("2 dart-to-key latency, %s" % what,
                "median %.1f  p95 %d  max %d ms (n %d of %d%s)" % (
                    lat["median"], lat["p95"], lat["max"], lat["n"], lat["scripted"], phases),
                target, ok)
        for loop_time in LOOP_TIMES:
            pace = wine["pacing"].get(str(loop_time))
            if not pace:
                continue
            row("3 pacing, fixed pace, LoopTime %d (target %d)" % (loop_time, loop_time + 1),
                "median interval %g, deviation median %g max %d ms (n %d)" % (
                    pace["median_interval"], pace["median_deviation"], pace["max_deviation"],
                    pace["n"]),
                "max dev <= 2 ms", pace["max_deviation"] <= 2)
        for key, what in (("arrival", "on arrival"), ("fixed", "fixed pace")):
            reads = wine.get("reads", {}).get(key)
            if not reads:
                continue
            target, ok = ("<= 10", reads["per_10_s"] <= 10) if key == "arrival" else ("", None)
            row("3 idle board reads per 10 s, %s, LoopTime 100" % what,
                "%.1f (%d in %.1f s)" % (reads["per_10_s"], reads["reads"], reads["seconds"]),
                target, ok)
        for gap, soak in sorted(wine.get("soak", {}).items(), key=lambda g: -int(g[0])):
            row("6 soak, %d darts %s ms apart, LoopTime %d" % (soak["darts"], gap,
                                                               soak["loop_time"]),
                "sent %d, right key %d, wrong key %d, lost %d (%d two presses in one pass, "
                "%d never read, %d unsent), extra %d" % (
                    soak["sent"], soak["right_vk"], soak["wrong_vk"], soak["lost"],
                    soak["lost_same_pass"], soak["lost_never_read"], soak["lost_unsent"],
                    soak["extra"]))
            if soak["latency_median"] is not None:
                row("6 soak latency, %s ms apart" % gap,
                    "median %.1f  p99 %d  max %d ms; VmRSS %s -> %s KiB" % (
                        soak["latency_median"], soak["latency_p99"], soak["latency_max"],
                        soak["rss_start_kib"], soak["rss_end_kib"]))
        busy = wine.get("busy", {})
        names = {"menu": "the tray menu held open (to the debug line)",
                 "reload-100": "reloads of 3,000 map sections",
                 "reload-10": "reloads of 3,000 map sections",
                 "flood-post": "200,000 messages posted by 4 programs",
                 "flood-send": "200,000 messages sent by 4 programs",
                 "show": "the board window's first show (to the debug line)"}
        for key, loop_time, gap, _, _, _, _ in BUSY_RUNS:
            run = busy.get(key)
            if not run or run["median"] is None:
                continue
            ok = run["median"] <= 3 and run["max"] <= 10 and run["without"] == 0
            target = "median <= 3, max <= 10"
            typed = ""
            if key in QUIET_RUNS:
                ok = ok and run["typed"] == 0
                target += ", none typed"
                typed = "; read median %s max %s ms after the press; keys typed %d" % (
                    run["read_median"], run["read_max"], run["typed"])
            row("7 dart latency less SettleTime, %s, LoopTime %d" % (names[key], loop_time),
                "median %.1f  max %d ms (n %d of %d darts %d ms apart in %.1f s%s)" % (
                    run["median"], run["max"], run["during"] - run["without"], run["during"],
                    gap, run["span_ms"] / 1000.0, typed), target, ok)
        for key in ("reload-100", "reload-10"):
            run = busy.get(key)
            if run:
                row("7 darts without a key of their own through reloads, LoopTime %d, a dart "
                    "every %d ms" % (run["loop_time"], run["gap"]),
                    "%d of %d (%s reloads of 3,000 map sections)" % (
                        run["without"], run["during"], run["reloads"]), "0", run["without"] == 0)
        runs = wine.get("log_latency")
        if runs and runs["off"] and runs["on"]:
            off, on = runs["off"], runs["on"]
            # Within noise: the medians a millisecond apart at most, the
            # 95th percentiles two.
            ok = (abs(statistics.median(on) - statistics.median(off)) <= 1 and
                  abs(percentile(on, 0.95) - percentile(off, 0.95)) <= 2)
            row("8 dart-to-key latency, throw log off / on, SettleTime 10",
                "median %.1f / %.1f  p95 %d / %d  max %d / %d ms (n %d / %d; %d rows for %d keys)"
                % (statistics.median(off), statistics.median(on), percentile(off, 0.95),
                   percentile(on, 0.95), max(off), max(on), len(off), len(on), runs["rows"],
                   runs["keys_on"]), "equal within noise", ok)
        soak = wine.get("log_soak")
        if soak and soak["rss_kib"]:
            rss = [v for v in soak["rss_kib"] if v is not None]
            # Flat: after the first sample's start-up, within 1 MiB.
            settled = rss[1:] or rss
            row("8 throw log soak, %d darts %d ms apart, LoopTime %d" % (
                    soak["darts"], soak["gap_ms"], SOAK_LOOP_TIME),
                "%d rows; VmRSS %s KiB, then %d..%d over %d samples" % (
                    soak["rows"], rss[0], min(settled), max(settled), len(settled)),
                "flat (max - min <= 1024 KiB)", max(settled) - min(settled) <= 1024)
        for failure in wine.get("failures", []):
            row("failed", failure)
    else:
        row("1-3 Wine measurements", "not run (see the log above)")

    bench_json = os.path.join(args.results, "board_pass.json")
    if os.path.isfile(bench_json):
        with open(bench_json) as f:
            data = json.load(f)
        runs = {}
        for b in data["benchmarks"]:
            if b.get("run_type") == "iteration":
                runs.setdefault(b["run_name"], []).append(b)
        full = runs.get("BM_BoardPass/4096", [])
        if full:
            row("4 board pass, 4096 records",
                spread([b["per_record"] * 1e9 for b in full], "%.2f") + " ns/record")
        empty = runs.get("BM_BoardPass/0", [])
        if empty:
            row("4 board pass, empty read", spread([b["real_time"] for b in empty], "%.0f") +
                " ns/pass")
        poll = runs.get("BM_FullPoll", [])
        if poll:
            row("4 full poll (mouse, keyboard, board)",
                spread([b["real_time"] / 1000.0 for b in poll], "%.1f") + " us/poll")
    callgrind = os.path.join(args.results, "callgrind.out")
    passes_file = os.path.join(args.results, "callgrind.txt")
    if os.path.isfile(callgrind) and os.path.isfile(passes_file):
        with open(passes_file) as f:
            info = dict(w.split("=") for w in f.read().split())
        with open(callgrind) as f:
            total = next(int(l.split()[1]) for l in f if l.startswith("totals:"))
        per = total / (int(info["passes"]) * int(info["records"]))
        row("4 board pass, callgrind", "%.1f instructions/record" % per)
    allocations = os.path.join(args.results, "allocations.txt")
    if os.path.isfile(allocations):
        with open(allocations) as f:
            info = dict(w.split("=") for w in f.read().split())
        row("4 allocations during polls", "%s in %s polls" % (info["allocations"], info["polls"]),
            "none", info["allocations"] == "0")

    if args.exe and os.path.isfile(args.exe):
        size = os.path.getsize(args.exe)
        row("5 velmorastine.exe size", "%d bytes (%.1f KiB)" % (size, size / 1024.0),
            "<= 131072", size <= 131072)
    if args.imports and os.path.isfile(args.imports):
        with open(args.imports) as f:
            dlls = [l.split(":", 1)[1].strip() for l in f if "DLL Name:" in l]
        row("5 imported DLLs", " ".join(dlls))

    seconds = wine["seconds"] if wine else "-"
    repeats = wine["repeats"] if wine else "-"
    print()
    print("velmorastine benchmarks: %d cores; idle CPU over %s s, %s runs each;"
          % (os.cpu_count(), seconds, repeats))
    print("figures are median [min..max]; CPU as % of one core")
    widths = [max(len(r[i]) for r in rows + [("item", "figure", "target", "")]) for i in range(3)]
    line = "%-*s  %-*s  %-*s  %s"
    print(line % (widths[0], "item", widths[1], "figure", widths[2], "target", ""))
    print(line % (widths[0], "-" * widths[0], widths[1], "-" * widths[1], widths[2],
                  "-" * widths[2], "------"))
    for item, figure, target, v in rows:
        print(line % (widths[0], item, widths[1], figure, widths[2], target, v))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    m = sub.add_parser("measure")
    m.add_argument("--out", required=True)
    m.add_argument("--seconds", type=float, default=20.0)
    m.add_argument("--repeats", type=int, default=3)
    m.add_argument("--presses", type=int, default=200)
    m.add_argument("--pacing-seconds", type=float, default=10.0)
    m.add_argument("--random", type=int, default=2024, help="the press schedule's random start")
    m.add_argument("--soak-darts", type=int, default=3000, help="darts 100 ms apart")
    m.add_argument("--soak-fast-darts", type=int, default=2000, help="darts 15 ms apart")
    m.add_argument("--reads-seconds", type=float, default=20.0,
                   help="the idle span the board reads are counted over")
    m.add_argument("--log-soak-darts", type=int, default=10000,
                   help="darts 20 ms apart with the throw log on")
    m.add_argument("--only", default="idle,window,latency,soak,reads,busy,log,feed",
                   help="the steps to run")
    r = sub.add_parser("report")
    r.add_argument("--results", required=True)
    r.add_argument("--wine")
    r.add_argument("--exe")
    r.add_argument("--imports")
    args = parser.parse_args()
    if args.command == "measure":
        measure(args)
    else:
        report(args)


if __name__ == "__main__":
    main()
