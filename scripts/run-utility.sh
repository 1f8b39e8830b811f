#!/usr/bin/env bash
# Starts velmorastine.exe under Wine (inside wine-session.sh) for make run,
# prints each line it writes to the debug output, and ends it cleanly on
# Ctrl-C, SIGTERM or a terminal that closes: the window is asked to close,
# as Exit would, so that no process or icon is left behind.
# Usage: [BOARD_SCRIPT=FILE] run-utility.sh EXE test|real [WIN32_BUILD_DIR]
#   test  the scripted test board beside the exe, playing BOARD_SCRIPT or,
#         without one, a demo: a dart every 2 to 3 s around the board
#   real  the system's own DirectInput, for a board attached to the machine
# Either way Wine's Notepad starts in front, and the board window shows
# beside it without taking the focus, so that the darts type into Notepad
# and the board window marks each one.
set -uo pipefail
exe="$1"
board="${2:-test}"
build="${3:-build/win32}"
script="${BOARD_SCRIPT:-}"
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$(dirname "$exe")" && pwd)

WM_COMMAND=0x0111
IDM_BOARD_WINDOW=40005
trayctl="$build/tests/tools/trayctl.exe"
# A Windows path through Wine's Z: drive.
windows_path() { local p; p=$(realpath "$1") && echo "Z:${p//\//\\}"; }

case "$board" in
  test)
    cp "$build/tests/testboard/dinput8.dll" "$dir/dinput8.dll" || exit 1
    rm -f "$dir/board-trace.txt"
    if [[ -n "$script" ]]; then
      [[ -f "$script" ]] || { echo "run: BOARD_SCRIPT $script is not a file" >&2; exit 2; }
      rm -f "$dir/demo-board.txt"
      # The test board's trace of every call, for a script of one's own: it
      # names the line of a script error, which ends the start-up.
      export VELMORASTINE_BOARD_TRACE=$(windows_path "$dir")\\board-trace.txt
    else
      script="$dir/demo-board.txt"
      python3 "$here/demo_board.py" >"$script" || exit 1
    fi
    export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}dinput8=n"
    export VELMORASTINE_BOARD_SCRIPT=$(windows_path "$script")
    ;;
  real)
    # Wine's own DirectInput: the test board must not be found beside the exe.
    [[ -z "$script" ]] || { echo "run: BOARD_SCRIPT plays on the test board, not BOARD=real" >&2; exit 2; }
    rm -f "$dir/dinput8.dll" "$dir/demo-board.txt" "$dir/board-trace.txt"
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

# Notepad first, so that it is up by the time the board window shows: the
# darts are to type into it.
setsid wine notepad >/dev/null 2>&1 &
notepad_pid=$!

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
# The board window, once the tray window is up, as the menu's first item
# opens it; then Notepad takes the front and the board window moves beside
# it without taking the focus.
# A utility that ended at start-up has said why in its line.
if wine "$trayctl" find 30000 >/dev/null 2>&1; then
  if wine "$trayctl" send $WM_COMMAND $IDM_BOARD_WINDOW 0 >/dev/null 2>&1 &&
    wine "$trayctl" beside Notepad 30000 >/dev/null 2>&1; then
    echo "run: Notepad is in front, where the darts type, and the board window beside it marks each"
  elif kill -0 "$app_pid" 2>/dev/null; then
    echo "run: Notepad did not come to the front: click into it, so that the darts type there"
  fi
fi
if kill -0 "$app_pid" 2>/dev/null; then
  if [[ "$board" == test && "$script" == "$dir/demo-board.txt" ]]; then
    echo "run: the test board throws a dart every 2 to 3 s; each dart's line follows"
  elif [[ "$board" == test ]]; then
    echo "run: the test board plays $script; each dart's line follows"
  fi
  echo "run: press Ctrl-C to stop it"
fi
# wait answers the utility's code, also when it ended before this line
# (bash keeps it); a signal cuts it short, and stop() then waits.
while [[ -z "$stopping" ]]; do
  wait "$app_pid"
  status=$?
  kill -0 "$app_pid" 2>/dev/null || break
done
# After a signal, stop() has waited for the real end and kept its code.
[[ -n "$rc" ]] || rc=${status:-0}
[[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null
# Notepad goes with the utility; the session's end takes what is left.
kill "$notepad_pid" 2>/dev/null
if [[ -f "$dir/board-trace.txt" ]] && grep -q ' ScriptError ' "$dir/board-trace.txt"; then
  echo "run: the board script has an error: $(grep -m1 ' ScriptError ' "$dir/board-trace.txt" |
    sed 's/^.* ScriptError //')" 2>/dev/null
fi
# Read as it came; the Wine server may still hold the FIFO open.
kill "$filter_pid" 2>/dev/null
rm -f "$fifo"
echo "run: velmorastine ended with $rc" 2>/dev/null
exit "$rc"
