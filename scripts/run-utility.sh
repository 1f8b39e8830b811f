#!/usr/bin/env bash
# Starts velmorastine.exe under Wine (inside wine-session.sh) and ends it
# cleanly on Ctrl-C: the window is asked to close, as Exit would, so that
# no process or icon is left behind.
set -uo pipefail
exe="$1"

tray_pid=""
if [[ -n "${WINE_SESSION_VIRTUAL_DISPLAY:-}" ]]; then
  # A notification area on the virtual display, for the icon.
  setsid trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
  tray_pid=$!
  echo "run: no DISPLAY is set, so velmorastine runs on a virtual X display ($DISPLAY)"
  echo "run: with its own notification area (trayer); nothing shows on your screen."
fi

# Its own session, so that Ctrl-C reaches only this script, which then
# closes the utility the way its Exit item does.
setsid wine "$exe" &
app_pid=$!

rc=""
stop() {
  echo "run: asking velmorastine to close"
  wine taskkill /im velmorastine.exe >/dev/null 2>&1
  wait "$app_pid"
  rc=$?
}
trap stop INT TERM
echo "run: velmorastine is running from $(dirname "$exe")/, its settings in velmorastine.ini there"
echo "run: press Ctrl-C to stop it"
wait "$app_pid"
status=$?
# After Ctrl-C, stop() has waited for the real end and kept its code.
[[ -n "$rc" ]] || rc=$status
[[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null
echo "run: velmorastine ended with $rc"
exit "$rc"
