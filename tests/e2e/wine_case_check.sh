#!/usr/bin/env bash
# scripts/wine-case.sh keeps cases that run at the same time apart and
# leaves nothing behind: two cases started together, one with a
# notification area, each run Wine; they must get different prefixes,
# displays and wineservers, and when they end, no Xvfb, trayer or
# wineserver of theirs may still run.
# Usage: wine_case_check.sh SCRIPTS_DIR BUILD_DIR
set -uo pipefail
scripts=$1
build_dir=$2
out=$(mktemp -d "$build_dir/wine-case-check-XXXXXX")
trap 'rm -rf "$out"' EXIT

# Inside a case: what it was given, and the pid of the wineserver that its
# Wine program started (the only one whose WINEPREFIX is the case's).
probe='
  wine cmd /c exit 0 >/dev/null 2>&1
  server=""
  for p in $(pgrep -x wineserver32; pgrep -x wineserver64; pgrep -x wineserver); do
    if { tr "\0" "\n" </proc/$p/environ; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
      server=$p
    fi
  done
  panel=$(xdotool search --classname "^panel$" 2>/dev/null | head -n 1)
  echo "$WINEPREFIX $DISPLAY ${server:--} ${WINE_SESSION_XVFB_PID:--} $panel" >"$OUT"
'
OUT=$out/a bash "$scripts/wine-case.sh" "$build_dir" --name wine-case-check bash -c "$probe" &
first=$!
OUT=$out/b bash "$scripts/wine-case.sh" "$build_dir" --name wine-case-check --tray bash -c "$probe" &
second=$!
wait $first || { echo "FAIL: the first case ended with $?"; exit 1; }
wait $second || { echo "FAIL: the second case ended with $?"; exit 1; }

read -r prefix_a display_a server_a xvfb_a panel_a <"$out/a"
read -r prefix_b display_b server_b xvfb_b panel_b <"$out/b"
echo "first:  prefix $prefix_a display $display_a wineserver $server_a panel ${panel_a:-none}"
echo "second: prefix $prefix_b display $display_b wineserver $server_b panel ${panel_b:-none}"
fail=0
check() { if ! eval "$1"; then echo "FAIL: $2"; fail=1; fi; }
check '[[ "$prefix_a" != "$prefix_b" ]]' "the cases share a prefix"
check '[[ "$display_a" != "$display_b" ]]' "the cases share a display"
check '[[ "$server_a" != - && "$server_b" != - && "$server_a" != "$server_b" ]]' \
  "each case has a wineserver of its own"
check '[[ -z "$panel_a" ]]' "a case that asks for no notification area has none"
check '[[ -n "$panel_b" ]]' "a case that asks for a notification area has one"

# Nothing of theirs outlives them: their Xvfbs, wineservers and copied
# prefixes are gone. (A display's number may already serve another case
# that runs beside this check, so the Xvfb is known by its pid.)
check '[[ "$xvfb_a" != - && "$xvfb_b" != - ]]' "each case knows its Xvfb"
for p in "$xvfb_a" "$xvfb_b"; do
  check '[[ "$p" == - || ! -e /proc/$p ]]' "the Xvfb $p still runs"
done
# wineserver -k signals the server; it is gone a moment later.
for p in "$server_a" "$server_b"; do
  for _ in $(seq 50); do [[ "$p" == - || ! -e /proc/$p ]] && break; sleep 0.1; done
  check '[[ "$p" == - || ! -e /proc/$p ]]' "the wineserver $p still runs"
done
check '[[ ! -e "$prefix_a" && ! -e "$prefix_b" ]]' "a copied prefix is left behind"
exit $fail
