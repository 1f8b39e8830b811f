#!/usr/bin/env python3
"""Runs a command as a process group of its own and, in a terminal, as the
terminal's foreground group, so that Ctrl-C reaches the command and not
make (which would end with an error). SIGTERM and SIGHUP are passed on to
the whole group, and a terminal that goes away counts as SIGHUP, so that
the command can close what it started. Ends with the command's status.

Usage: run_foreground.py COMMAND [ARG...]
"""

import os
import select
import signal
import subprocess
import sys
import threading


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit(__doc__)
    tty = os.isatty(0)
    # Python's own handlers for these would run in the wrong process.
    job = subprocess.Popen(command, process_group=0)
    if tty:
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        try:
            os.tcsetpgrp(0, job.pid)
        except OSError:
            pass

    def pass_on(sig, _frame=None):
        try:
            os.killpg(job.pid, sig)
        except ProcessLookupError:
            pass

    signal.signal(signal.SIGTERM, pass_on)
    signal.signal(signal.SIGHUP, pass_on)
    # Ctrl-C goes to the foreground group; out of a terminal it comes here.
    signal.signal(signal.SIGINT, pass_on)

    if tty:
        # poll reports a hang-up whatever events are asked for; asking for
        # none keeps typed input from waking it.
        def watch_terminal():
            watcher = select.poll()
            watcher.register(0, 0)
            while job.poll() is None:
                for _, events in watcher.poll(500):
                    if events & (select.POLLHUP | select.POLLERR | select.POLLNVAL):
                        pass_on(signal.SIGHUP)
                        return
        threading.Thread(target=watch_terminal, daemon=True).start()

    code = job.wait()
    if tty:
        try:
            os.tcsetpgrp(0, os.getpgrp())
        except OSError:
            pass
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()
