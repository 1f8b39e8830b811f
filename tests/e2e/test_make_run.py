"""make run as a newcomer meets it, in a pseudo-terminal with an
interactive shell: with the scripted test board it shows a dart's debug
line soon after it starts, without make's directory lines; Notepad is in
front and the board window beside it, so the darts type into Notepad, the
board window marks each, and no dart's line says "not sent"; and however it
ends (the terminal closed, Ctrl-C, SIGTERM to make), nothing it started is
left running, and Ctrl-C ends it with 0. It makes its own Wine session, so
it runs outside the tests' one; trayctl looks into that session."""

import os
import pty
import re
import select
import signal
import subprocess
import time
import unittest
import uuid

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILD_DIR = os.environ.get("VELMORASTINE_BUILD_DIR", os.path.join(REPO, "build", "win32"))
WORK = os.path.join(BUILD_DIR, "e2e-work", "make-run")
DART = re.compile(rb"velmorastine: \w+ -> [^\r\n]+\(\d+\)")
# A dart's whole line: the segment, the key, its code, and what follows.
DART_LINE = re.compile(rb"velmorastine: (\w+) -> ([^\r\n]+?) \((\d+)\)([^\r\n]*)\r?\n")
TRAYCTL = os.path.join(BUILD_DIR, "tests", "tools", "trayctl.exe")
SESSION = os.path.join(WORK, "session")
FIRST_LINE_TO_DART_S = 60
# What the test's own session may not pass on to make run.
LEFT_OUT = ("DISPLAY", "WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES", "WINE_SESSION_VIRTUAL_DISPLAY",
            "MAKEFLAGS", "MAKELEVEL", "MFLAGS", "MAKEOVERRIDES")


def marked(mark, but=()):
    """Pids of the live processes whose environment carries the mark, but
    those given (the terminal's own shell)."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) in but:
            continue
        try:
            with open("/proc/%s/stat" % pid, "rb") as f:
                if f.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                    continue  # ended, not yet reaped
            with open("/proc/%s/environ" % pid, "rb") as f:
                if mark in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            continue
    return found


def names(pids):
    out = []
    for pid in pids:
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                out.append(f.read().replace(b"\0", b" ").decode("latin-1").strip())
        except OSError:
            pass
    return out


class Terminal:
    """An interactive bash in a pseudo-terminal, as a terminal window holds it."""

    def __init__(self, env):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(REPO)
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.output = b""

    def type(self, text):
        os.write(self.master, text)

    def read_until(self, pattern, timeout):
        """Reads until the output holds the pattern, or the predicate of the
        output answers something true."""
        deadline = time.monotonic() + timeout
        while True:
            found = pattern(self.output) if callable(pattern) else re.search(pattern, self.output)
            if found or time.monotonic() > deadline:
                return found
            ready, _, _ = select.select([self.master], [], [], 0.5)
            if ready:
                try:
                    self.output += os.read(self.master, 65536)
                except OSError:
                    return pattern(self.output) if callable(pattern) else re.search(pattern,
                                                                                    self.output)

    def close(self):
        """The terminal window goes away."""
        os.close(self.master)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass


def in_session(*args):
    """(exit code, output) of trayctl.exe in make run's Wine session."""
    with open(os.path.join(SESSION, "xvfb.display"), encoding="ascii") as f:
        display = ":" + f.read().split()[0]
    env = {k: v for k, v in os.environ.items() if k not in LEFT_OUT}
    env.update(WINEPREFIX=os.path.join(SESSION, "wineprefix"), DISPLAY=display, WINEDEBUG="-all")
    done = subprocess.run(["wine", TRAYCTL] + [str(a) for a in args], env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout.decode("utf-8", "replace").strip()


def typed(key_name):
    """What a key of the demo's types in Notepad: its character, letters small."""
    return key_name.lower()


class MakeRunTest(unittest.TestCase):
    def start(self, name, board_script=None):
        """make run in a new terminal; board_script: the test board's script
        instead of the demo, given as BOARD_SCRIPT."""
        mark = "VELMORASTINE_MAKE_RUN_TEST=%s" % uuid.uuid4().hex
        env = {k: v for k, v in os.environ.items() if k not in LEFT_OUT}
        env.update({"TERM": "dumb", "PS1": "$ ", mark.split("=")[0]: mark.split("=")[1]})
        terminal = Terminal(env)
        run_dir = os.path.join(WORK, name)
        command = "make run RUN_DIR=%s RUN_SESSION=%s" % (run_dir, SESSION)
        if board_script is not None:
            os.makedirs(WORK, exist_ok=True)
            path = os.path.join(WORK, "%s-board.txt" % name)
            with open(path, "w") as f:
                f.write(board_script)
            command += " BOARD_SCRIPT=%s" % path
        terminal.type((command + "\n").encode())
        return terminal, mark.encode()

    def expect_the_main_job(self, terminal, darts=3):
        """Notepad in front, the board window beside it and not in front: a
        few darts type into Notepad and the board window marks the last."""
        self.assertIn(b"run: Notepad is in front", terminal.output)
        self.assertTrue(terminal.read_until(lambda out: len(DART_LINE.findall(out)) >= darts, 30),
                        terminal.output[-2000:])
        self.assertEqual(in_session("front"), (0, "Notepad"), "Notepad is in front")
        rc, board = in_session("board")
        self.assertEqual((rc, board.split()[-4:]), (0, ["visible", "1", "front", "0"]),
                         "the board window shows, not in front")
        seen = DART_LINE.findall(terminal.output)
        rc, text = in_session("text", "Notepad", "Edit")
        rc_status, status = in_session("board-status")
        terminal.read_until(lambda out: False, 1)  # a dart that came meanwhile
        lines = DART_LINE.findall(terminal.output)
        self.assertEqual([l for l in lines if l[3].strip() not in (b"", b"[KEYCODE]")], [],
                         "no dart's line says more than the section that served it")
        self.assertEqual(rc, 0)
        self.assertTrue(text.startswith("".join(typed(key.decode()) for _, key, _, _ in seen)),
                        "each dart typed its key into Notepad: %r after %r" % (text, seen))
        last = re.search(r"Last dart: (\w+), .*, sent", status)
        self.assertEqual(rc_status, 0)
        self.assertTrue(last and last.group(1).encode() in [l[0] for l in lines[-2:]],
                        "the board window marks the last dart: %r" % status)

    def expect_a_dart(self, terminal):
        first = terminal.read_until(rb"wine-session: [^\r\n]*\r?\n", 300)
        self.assertTrue(first, "make run did not start its session:\n%s" % terminal.output[-2000:])
        started = time.monotonic()
        dart = terminal.read_until(DART, FIRST_LINE_TO_DART_S)
        self.assertTrue(dart, "no dart's line within %d s of the first:\n%s"
                        % (FIRST_LINE_TO_DART_S, terminal.output[-2000:].decode("latin-1")))
        print("make run: the first dart's line %.1f s after the session's first line"
              % (time.monotonic() - started))
        self.assertNotIn(b"Entering directory", terminal.output)

    def expect_nothing_left(self, terminal, mark, timeout=90):
        deadline = time.monotonic() + timeout
        while marked(mark, [terminal.pid]) and time.monotonic() < deadline:
            time.sleep(0.5)
        left = marked(mark, [terminal.pid])
        for pid in left:  # so that a failure leaves nothing either
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        self.assertEqual(names(left), [], "left running")

    def test_closing_the_terminal_ends_everything(self):
        terminal, mark = self.start("hangup")
        self.expect_a_dart(terminal)
        terminal.close()
        self.expect_nothing_left(terminal, mark)

    def test_ctrl_c_closes_the_utility_and_ends_with_0(self):
        terminal, mark = self.start("ctrl-c")
        self.expect_a_dart(terminal)
        self.expect_the_main_job(terminal)
        terminal.type(b"\x03")
        self.assertTrue(terminal.read_until(rb"run: velmorastine ended with 0", 60),
                        terminal.output[-2000:])
        terminal.type(b"echo make-ended-with-$?\n")
        self.assertTrue(terminal.read_until(rb"make-ended-with-0", 30), terminal.output[-2000:])
        self.expect_nothing_left(terminal, mark)
        terminal.close()

    def test_sigterm_to_make_ends_everything(self):
        # A script of one's own: a treble 20, then a double 20.
        terminal, mark = self.start("sigterm", board_script=(
            'controller board "PC-DARTS 1" axes=2\n'
            "at 3000 board press 24\nat 3060 board release 24\n"
            "at 5000 board press 16\nat 5060 board release 16\n"))
        self.expect_a_dart(terminal)
        self.assertIn(b"run: the test board plays ", terminal.output)
        self.assertEqual(DART.search(terminal.output).group(0), b"velmorastine: T20 -> . (190)",
                         "the script's dart, not the demo's")
        makes = [pid for pid, cmd in zip(marked(mark), names(marked(mark)))
                 if cmd.startswith("make run")]
        self.assertEqual(len(makes), 1, names(marked(mark)))
        os.kill(makes[0], signal.SIGTERM)
        self.assertTrue(terminal.read_until(rb"run: velmorastine ended", 60), terminal.output[-2000:])
        self.expect_nothing_left(terminal, mark)
        terminal.close()


if __name__ == "__main__":
    unittest.main()
