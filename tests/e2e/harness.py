"""Shared helpers of the end-to-end tests: one run of the real
velmorastine.exe under Wine, in a fresh folder, optionally with the scripted
test board (our dinput8.dll) beside it and the key recorder (keyrec.exe)
watching the key strokes it injects.

Each test file runs inside a Wine session of its own (scripts/wine-case.sh,
which ctest puts in front of it): its own WINEPREFIX, DISPLAY and
WINEDLLOVERRIDES; ctest passes the paths below.
"""

import os
import re
import shlex
import shutil
import statistics
import subprocess
import time
import unittest
from collections import namedtuple

BUILD_DIR = os.environ.get("VELMORASTINE_BUILD_DIR", "")
EXE = os.environ.get("VELMORASTINE_EXE", "")
TESTBOARD = os.environ.get("VELMORASTINE_TESTBOARD", "")
KEYREC = os.environ.get("VELMORASTINE_KEYREC", "")
# "Another program" that sends the tray window messages (tests/tools).
TRAYCTL = os.environ.get("VELMORASTINE_TRAYCTL", "")
# A stand-in game: a window that logs the keys it receives (tests/tools).
STANDIN = os.environ.get("VELMORASTINE_STANDIN_GAME", "")
WINE = shutil.which("wine") or "wine"

INI_NAME = "velmorastine.ini"

# The board's buttons as the utility itself lists them (face/buttons.cpp):
# its rows' settings key names, in index order.
_BOARD_BUTTONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "face",
                              "buttons.cpp")
_button_names = None


def button_named(key_name):
    """The index of the button whose settings key is key_name (letter case aside)."""
    global _button_names
    if _button_names is None:
        with open(_BOARD_BUTTONS, encoding="ascii") as f:
            table = f.read().split("BoardButtons[KeyCount] = {", 1)[1].split("};", 1)[0]
        _button_names = [name.lower() for name in re.findall(r'^\s*\{"(\w+)",', table, re.M)]
        assert len(_button_names) == 128, "one row per button"
    return _button_names.index(key_name.lower())

TraceLine = namedtuple("TraceLine", "tick device what args")
KeyEvent = namedtuple("KeyEvent", "down vk injected time tick scan extended")
Record = namedtuple("Record", "read_tick ofs data stamp")


def missing_tools(board=True, keys=True, trayctl=False):
    """Why the tests cannot run here, or None."""
    wanted = [("VELMORASTINE_EXE", EXE)]
    if board:
        wanted.append(("VELMORASTINE_TESTBOARD", TESTBOARD))
    if keys:
        wanted.append(("VELMORASTINE_KEYREC", KEYREC))
    if trayctl:
        wanted.append(("trayctl.exe", TRAYCTL))
    for name, path in wanted:
        if not path or not os.path.isfile(path):
            return "%s not built (%s unset or missing)" % (os.path.basename(path) or name, name)
    if not os.environ.get("WINEPREFIX"):
        return "not inside a Wine session (WINEPREFIX unset)"
    return None


def require_tools(**wanted):
    """Skips the calling module when missing_tools(**wanted) names a reason."""
    why = missing_tools(**wanted)
    if why:
        raise unittest.SkipTest(why)


def trayctl(*args):
    """(exit code, output) of trayctl.exe under Wine."""
    done = subprocess.run([WINE, TRAYCTL] + [str(a) for a in args], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout.decode("latin-1").strip()


def windows_path(path):
    """The path as a Windows program sees it, through Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def signed_exit_code(code):
    """Wine hands back the low byte of the exit code: 255 is -1."""
    return code - 256 if code is not None and code > 127 else code


def wait_for(predicate, timeout, step=0.02):
    """Polls predicate until it answers something true; returns that or None."""
    deadline = time.monotonic() + timeout
    while True:
        answer = predicate()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(step)


def parse_trace(text):
    lines = []
    for raw in text.splitlines():
        try:
            words = shlex.split(raw)
        except ValueError:
            continue
        if len(words) < 3 or not words[0].isdigit():
            continue
        args = {}
        for word in words[3:]:
            key, _, value = word.partition("=")
            args[key] = value
        lines.append(TraceLine(int(words[0]), words[1], words[2], args))
    return lines


def parse_keys(text):
    events = []
    for raw in text.splitlines():
        words = raw.split()
        if not words or words[0] != "key":
            continue
        f = dict(w.split("=", 1) for w in words[1:])
        events.append(KeyEvent(f["event"] == "down", int(f["vk"]), f["injected"] == "1",
                               int(f["time"]), int(f["tick"]), int(f["scan"]),
                               f.get("extended") == "1"))
    return events


def stop_tool(process, stop_path, timeout):
    """Ends a test tool that watches for its stop file: it gets timeout
    seconds to finish its log, then it is killed."""
    open(stop_path, "w").close()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def hr(value):
    """A trace status as a signed number."""
    n = int(value, 16)
    return n - (1 << 32) if n & 0x80000000 else n


DIGDD_PEEK = 0x1


def is_read(line):
    """A buffered read that takes the records it delivers: not a peek
    (DIGDD_PEEK), which leaves them for the read."""
    return line.what == "GetDeviceData" and not int(line.args.get("flags", "0"), 16) & DIGDD_PEEK


def set_up(lines):
    """True once the input set-up is done and the main loop runs: the first
    buffered read, or the last set-up call (the board's Acquire, or the
    search when it found no board). A loop that reads the board as its
    records arrive may make no read for a second."""
    if any(l.what == "GetDeviceData" for l in lines):
        return True
    searched = [i for i, l in enumerate(lines) if l.device == "dinput" and l.what == "EnumDevices"]
    if not searched:
        return False
    made = [l.args.get("device") for l in lines[:searched[0]]
            if l.device == "dinput" and l.what == "CreateDevice" and made_a_controller(l)]
    if not made:
        return True
    return any(l.device == made[0] and l.what == "Acquire" for l in lines[searched[0]:])


def made_a_controller(line):
    """A CreateDevice line that made a controller."""
    return line.args.get("device", "-") not in ("keyboard", "mouse", "-") and \
        hr(line.args.get("hr", "0x0")) == 0


class Utility:
    """One run of velmorastine.exe in a fresh work folder. Use as a context
    manager: whatever it started is ended on the way out."""

    def __init__(self, name, script=None, ini=None, board=True, keys=False, folder=None):
        # folder: where the exe runs, when a test needs a path of its own
        # (under the work folder of name, which is made afresh); the board
        # script, the traces and the logs stay in the work folder.
        top = os.path.join(BUILD_DIR, "e2e-work", name)
        self.folder = folder or top
        shutil.rmtree(top, ignore_errors=True)
        os.makedirs(self.folder)
        self.exe = os.path.join(self.folder, "velmorastine.exe")
        shutil.copyfile(EXE, self.exe)
        self.ini = os.path.join(self.folder, INI_NAME)
        if ini is not None:
            with open(self.ini, "wb") as f:
                f.write(ini.encode("ascii") if isinstance(ini, str) else ini)
        self.board = board
        self.trace_path = os.path.join(top, "trace.txt")
        self.script_path = os.path.join(top, "board.txt")
        if board:
            shutil.copyfile(TESTBOARD, os.path.join(self.folder, "dinput8.dll"))
            with open(self.script_path, "w") as f:
                f.write(script or "")
        self.want_keys = keys
        self.keys_path = os.path.join(top, "keys.txt")
        self.stop_path = os.path.join(top, "keyrec.stop")
        self.process = None
        self.keyrec = None
        self.started_at = None
        self.exit_code = None
        self.log = open(os.path.join(top, "wine.log"), "wb")

    # -- environment -------------------------------------------------------

    def env(self):
        env = dict(os.environ)
        # Wine writes what the exe sends to OutputDebugStringA to wine.log.
        env["WINEDEBUG"] = "-all,+debugstr"
        if self.board:
            # Our dinput8.dll beside the exe, before Wine's own.
            overrides = env.get("WINEDLLOVERRIDES", "")
            env["WINEDLLOVERRIDES"] = (overrides + ";" if overrides else "") + "dinput8=n"
            env["VELMORASTINE_BOARD_SCRIPT"] = windows_path(self.script_path)
            env["VELMORASTINE_BOARD_TRACE"] = windows_path(self.trace_path)
        return env

    # -- the key recorder --------------------------------------------------

    def start_keyrec(self, timeout=30):
        self.keyrec = subprocess.Popen(
            [WINE, KEYREC, windows_path(self.keys_path), windows_path(self.stop_path)],
            cwd=os.path.dirname(self.keys_path), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log)
        ready = wait_for(lambda: "ready" in self._read(self.keys_path), timeout)
        if not ready:
            raise AssertionError("keyrec did not get ready in %d s" % timeout)

    def stop_keyrec(self, timeout=15):
        if self.keyrec is None:
            return
        stop_tool(self.keyrec, self.stop_path, timeout)
        self.keyrec = None

    # -- the utility -------------------------------------------------------

    def start(self):
        if self.want_keys and self.keyrec is None:
            self.start_keyrec()
        self.started_at = time.monotonic()
        self.process = self.launch()
        return self.process

    def launch(self):
        """Starts one more copy of the exe in this folder."""
        return subprocess.Popen([WINE, self.exe], cwd=self.folder, env=self.env(),
                                stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)

    def wait_for_setup(self, timeout=30):
        """Waits until the input set-up is done and the main loop runs
        (set_up), and returns the board's time base (timeGetTime at
        DirectInput8Create)."""
        def polling():
            if self.process.poll() is not None:
                return "exited"
            if set_up(self.trace()):
                return "polling"
            return None
        state = wait_for(polling, timeout)
        if state != "polling":
            raise AssertionError("velmorastine did not start polling (%s, exit %s)"
                                 % (state, self.process.returncode))
        # The script's times count from DirectInput8Create, a moment before.
        self.setup_seen_at = time.monotonic()
        return self.base()

    def base(self):
        for l in self.trace():
            if l.what == "DirectInput8Create":
                return int(l.args["base"])
        return None

    def sleep_until(self, script_ms):
        """Sleeps until the script's time script_ms has surely passed."""
        left = self.setup_seen_at + script_ms / 1000.0 - time.monotonic()
        if left > 0:
            time.sleep(left)

    def close(self, timeout=20):
        """Asks the utility to close, as another program's WM_CLOSE would
        (taskkill without /f), and returns its exit code."""
        subprocess.run([WINE, "taskkill", "/im", "velmorastine.exe"], env=self.env(),
                       stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log, timeout=60)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=20):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("velmorastine did not end within %d s" % timeout)
        self.exit_code = signed_exit_code(code)
        return self.exit_code

    # -- the box of a failed start-up ---------------------------------------

    def start_up_box(self, timeout=30):
        """The text of the box a failed start-up shows, once it shows
        (trayctl message-box); the box stays open. None when none showed."""
        done = subprocess.run([WINE, TRAYCTL, "message-box", str(int(timeout * 1000))],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=timeout + 60)
        if done.returncode != 0:
            return None
        return done.stdout.decode("utf-8").replace("\r\n", "\n").rstrip("\n")

    def close_start_up_box(self):
        """Presses the box's OK, as the player does; False when no box shows."""
        return trayctl("message-box-ok")[0] == 0

    # -- what it left ------------------------------------------------------

    @staticmethod
    def _read(path):
        try:
            with open(path, "rb") as f:
                return f.read().decode("latin-1")
        except FileNotFoundError:
            return ""

    def trace(self):
        return parse_trace(self._read(self.trace_path))

    def keys(self):
        """The injected key events the recorder saw."""
        return [k for k in parse_keys(self._read(self.keys_path)) if k.injected]

    def debug_lines(self):
        """What the exe wrote to the debug output, one text per line."""
        if not self.log.closed:
            self.log.flush()
        found = re.findall(r'debugstr:OutputDebugStringA "(.*)"', self._read(self.log.name))
        return [text.replace("\\n", "") for text in found]

    def ini_bytes(self):
        with open(self.ini, "rb") as f:
            return f.read()

    def records(self, device="board"):
        """Every record the device delivered, with the tick of its read."""
        out = []
        for l in self.trace():
            if l.device == device and is_read(l) and l.args.get("records", "-") != "-":
                for item in l.args["records"].split(","):
                    ofs, data, stamp = item.split(":")
                    out.append(Record(l.tick, int(ofs), int(data, 16), int(stamp)))
        return out

    # -- context manager ---------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stop_keyrec()
        self.log.close()
        return False


class Game:
    """One stand-in game, a copy of standin_game.exe under its own name."""

    def __init__(self, folder, name, title, log):
        self.name = name
        self.exe = os.path.join(folder, name)
        shutil.copyfile(STANDIN, self.exe)
        base = os.path.join(folder, name[:-4])
        self.log_path, self.front_path, self.stop_path = (base + ".log", base + ".front",
                                                          base + ".stop")
        self.process = subprocess.Popen(
            [WINE, self.exe, windows_path(self.log_path),
             windows_path(self.front_path), windows_path(self.stop_path), title],
            cwd=folder, stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def text(self):
        return Utility._read(self.log_path)

    def ready(self):
        return "ready" in self.text()

    def come_to_front(self, timeout=0.5):
        """True once the game says its window is in front."""
        fronts = self.text().count("front")
        open(self.front_path, "w").close()
        answer = wait_for(lambda: self.text().count("front") > fronts, timeout, 0.01)
        return bool(answer) and "front-failed" not in self.text().splitlines()[-1]

    def downs(self):
        """The virtual keys of the key-down messages the game received."""
        return [int(line.split("vk=")[1].split()[0]) for line in self.text().splitlines()
                if line.startswith("key event=down")]

    def stop(self):
        stop_tool(self.process, self.stop_path, 10)


TRAYCTL = os.path.join(BUILD_DIR, "tests", "tools", "trayctl.exe")


def answers_messages():
    """True when the utility's window answers WM_NULL within 5 s (trayctl)."""
    done = subprocess.run([WINE, TRAYCTL, "alive"], stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode == 0


def run(name, script, duration_ms, ini=None, keys=True):
    """The common case: start the recorder and the utility, let the script
    play for duration_ms after set-up, close the utility; returns the run."""
    with Utility(name, script=script, ini=ini, keys=keys) as u:
        u.start()
        u.wait_for_setup()
        u.sleep_until(duration_ms)
        u.close()
        # The recorder writes as the hook fires; a short grace for the last.
        time.sleep(0.2)
        u.stop_keyrec()
    return u


# -- latency figures for the notes ----------------------------------------------

_latencies = []


def note_latency(scenario, milliseconds, counted=True):
    """One press's latency; counted=False keeps it out of the overall
    figure (a held-repeat fire waits 100 ms by design)."""
    _latencies.append((scenario, milliseconds, counted))


def print_latency_report():
    if not _latencies:
        return
    print("\nlatency, record time stamp to key-down as keyrec saw it (ms):")
    for scenario in sorted({s for s, _, _ in _latencies}):
        mine = [ms for s, ms, _ in _latencies if s == scenario]
        print("  %-52s n=%d median=%.0f max=%d" % (scenario, len(mine), statistics.median(mine),
                                                  max(mine)))
    presses = [ms for _, ms, counted in _latencies if counted]
    if presses:
        print("  %-52s n=%d median=%.0f max=%d" % ("all presses", len(presses),
                                                  statistics.median(presses), max(presses)))
