#!/usr/bin/env bash
# Starts velmorastine.exe under Wine (inside wine-session.sh) and ends it
# cleanly on Ctrl-C: the window is asked to close, as Exit would, so that
# no process or icon is left behind.
set -uo pipefail
exe="$1"

tray_pid=""
if [[ -n "${WINE_SESSION_VIRTUAL_DISPLAY:-}" ]]; then
  # A notification area on the virtual display, for the icon.
  trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
  tray_pid=$!
  echo "run: virtual display $DISPLAY with a notification area (trayer)"
fi

wine "$exe" &
app_pid=$!

stop() {
  echo "run: asking velmorastine to close"
  wine taskkill /im velmorastine.exe >/dev/null 2>&1
  wait "$app_pid"
}
trap stop INT TERM
echo "run: velmorastine is running; Ctrl-C ends it"
wait "$app_pid"
rc=$?
# A trapped signal interrupts the wait; wait again for the real end.
if kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; rc=$?; fi
[[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null
echo "run: velmorastine ended with $rc"
exit "$rc"
