#!/usr/bin/env bash
# Runs a command inside a Wine session of its own: a fresh 32-bit
# WINEPREFIX under the given build tree and a virtual X display.
# Usage: wine-session.sh [OPTION...] BUILD_DIR COMMAND [ARG...]
#   --keep-prefix       reuse the prefix of an earlier session (make run)
#   --use-display       use $DISPLAY when one is set instead of a virtual one
#   --prefix-from DIR   copy the prefix DIR (made by an earlier session and
#                       idle) instead of making one: wineboot takes many
#                       seconds, a copy a fraction of one
#   --tray              start a notification-area host (trayer) on the display
#   --screen WxHxD      the virtual display's size and depth (1024x768x24)
# Ends only what it started: its trayer, its Xvfb and the wineserver of its
# prefix.
set -uo pipefail

keep_prefix=0
use_display=0
prefix_from=""
tray=0
screen=1024x768x24
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --keep-prefix) keep_prefix=1 ;;
    --use-display) use_display=1 ;;
    --prefix-from) prefix_from="$2"; shift ;;
    --tray) tray=1 ;;
    --screen) screen="$2"; shift ;;
    *) echo "wine-session: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$1"
build_dir=$(cd "$1" && pwd); shift

export WINEPREFIX="$build_dir/wineprefix"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts.
export WINEDLLOVERRIDES="mscoree,mshtml="

display=""
xvfb_pid=""
tray_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n "$tray_pid" ]]; then kill "$tray_pid" 2>/dev/null; wait "$tray_pid" 2>/dev/null; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
trap 'exit 129' HUP

if [[ $use_display -eq 1 && -n "${DISPLAY:-}" ]]; then display="$DISPLAY"; fi
if [[ -z "$display" ]]; then
  # A session of its own: a Ctrl-C in the terminal must not end the display
  # before the utility has closed on it. Xvfb picks a free display number
  # itself (-displayfd), so sessions started side by side never share one.
  rm -f "$build_dir/xvfb.display"
  setsid Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp \
    3>"$build_dir/xvfb.display" >"$build_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$build_dir/xvfb.display" ]] && break; sleep 0.1; done
  n=$(head -n 1 "$build_dir/xvfb.display" 2>/dev/null)
  [[ -n "$n" ]] || { echo "wine-session: Xvfb did not start (see $build_dir/xvfb.log)" >&2; exit 1; }
  display=":$n"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  export WINE_SESSION_VIRTUAL_DISPLAY=1
  # Which Xvfb is the session's: its display number is free for the next
  # session as soon as it ends.
  export WINE_SESSION_XVFB_PID=$xvfb_pid
fi
export DISPLAY="$display"

if [[ $tray -eq 1 ]]; then
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel \
    --height 32 --SetDockType true --transparent false --tint 0x808080 \
    >"$build_dir/trayer.log" 2>&1 &
  tray_pid=$!
  # Docked before the command starts, so that an icon finds its host.
  for _ in $(seq 100); do
    xdotool search --classname '^panel$' >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

if [[ -n "$prefix_from" ]]; then
  # A copy has its own path, hence its own wineserver, mutexes and windows.
  rm -rf "$WINEPREFIX"
  cp -a "$prefix_from" "$WINEPREFIX" ||
    { echo "wine-session: cannot copy the prefix $prefix_from" >&2; exit 1; }
elif [[ $keep_prefix -eq 0 || ! -d "$WINEPREFIX" ]]; then
  echo "wine-session: new prefix $WINEPREFIX on display $DISPLAY"
  rm -rf "$WINEPREFIX"
  wineboot -i >"$build_dir/wineboot.log" 2>&1
  # Wine's own UI fonts have no Japanese glyphs: the menu's texts would show
  # as boxes. Link them to IPA Gothic (fonts-ipafont-gothic).
  for font in Tahoma "MS Shell Dlg"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$font" /t REG_MULTI_SZ /d "ipag.ttf,IPAGothic" /f >>"$build_dir/wineboot.log" 2>&1
  done
  wineserver -w
else
  echo "wine-session: prefix $WINEPREFIX on display $DISPLAY"
fi

# From here a Ctrl-C is the command's to handle (make run closes the
# utility on it); the session ends with the command's status.
trap : INT
"$@"
