#!/usr/bin/env bash
# Starts velmorastine.exe under Wine (inside wine-session.sh) for make run,
# prints each line it writes to the debug output, and ends it cleanly on
# Ctrl-C, SIGTERM or a terminal that closes: the window is asked to close,
# as Exit would, so that no process or icon is left behind.
# Usage: run-utility.sh EXE test|real [WIN32_BUILD_DIR]
#   test  the scripted test board beside the exe, playing a demo: a dart
#         every 2 to 3 s around the board; the board window opens
#   real  the system's own DirectInput, for a board attached to the machine
set -uo pipefail
exe="$1"
board="${2:-test}"
build="${3:-build/win32}"
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$(dirname "$exe")" && pwd)

WM_COMMAND=0x0111
IDM_BOARD_WINDOW=40005
trayctl="$build/tests/tools/trayctl.exe"

case "$board" in
  test)
    cp "$build/tests/testboard/dinput8.dll" "$dir/dinput8.dll" || exit 1
    python3 "$here/demo_board.py" >"$dir/demo-board.txt" || exit 1
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dinput8=n"
    export VELMORASTINE_BOARD_SCRIPT="Z:${dir//\//\\}\\demo-board.txt"
    ;;
  real)
    # Wine's own DirectInput: the test board must not be found beside the exe.
    rm -f "$dir/dinput8.dll" "$dir/demo-board.txt"
    ;;
  *) echo "run: BOARD is test or real, not $board" >&2; exit 2 ;;
esac

tray_pid=""
if [[ -n "${WINE_SESSION_VIRTUAL_DISPLAY:-}" ]]; then
  # A notification area on the virtual display, for the icon.
  setsid trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
  tray_pid=$!
  echo "run: no DISPLAY is set, so velmorastine runs on a virtual X display ($DISPLAY)"
  echo "run: with its own notification area (trayer); nothing shows on your screen."
fi

# Wine writes what the exe sends to OutputDebugStringA to its stderr, as
#   0024:warn:debugstr:OutputDebugStringA "velmorastine: T20 -> . (190)\n"
# of which the text is shown. A FIFO, so that the utility's pid is known.
fifo="$dir/.debug-output"
rm -f "$fifo"
mkfifo "$fifo"
sed -un -e 's/^.*OutputDebugStringA "\(velmorastine: .*\)\\n"$/\1/' -e 'T' -e 's/\\\\/\\/g' -e 'p' \
  <"$fifo" &
filter_pid=$!

# The server first, so that it does not hold the FIFO open.
wineserver >/dev/null 2>&1

# Its own session, so that Ctrl-C reaches only this script, which then
# closes the utility the way its Exit item does.
WINEDEBUG=-all,+debugstr setsid wine "$exe" 2>"$fifo" >/dev/null &
app_pid=$!

rc=""
stopping=""
stop() {
  [[ -n "$stopping" ]] && return
  stopping=1
  echo "run: asking velmorastine to close" 2>/dev/null
  timeout 20 wine taskkill /im velmorastine.exe >/dev/null 2>&1
  # A utility that did not close (the request lost, a slow machine) is
  # ended, so that closing never hangs; the session's end takes the rest.
  for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && kill "$app_pid" 2>/dev/null
  wait "$app_pid"
  rc=$?
}
trap stop INT TERM HUP
echo "run: velmorastine is running from $dir/, its settings in velmorastine.ini there"
if [[ "$board" == test ]]; then
  echo "run: the test board throws a dart every 2 to 3 s; each dart's line follows"
  # The board window, once the tray window is up; a build without one
  # takes the command as one it does not know.
  (wine "$trayctl" find 30000 >/dev/null 2>&1 &&
    wine "$trayctl" send $WM_COMMAND $IDM_BOARD_WINDOW 0 >/dev/null 2>&1) &
fi
echo "run: press Ctrl-C to stop it"
while [[ -z "$stopping" ]] && kill -0 "$app_pid" 2>/dev/null; do
  wait "$app_pid"
  status=$?
done
# After a signal, stop() has waited for the real end and kept its code.
[[ -n "$rc" ]] || rc=${status:-0}
[[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null
# Read as it came; the Wine server may still hold the FIFO open.
kill "$filter_pid" 2>/dev/null
rm -f "$fifo"
echo "run: velmorastine ended with $rc" 2>/dev/null
exit "$rc"
