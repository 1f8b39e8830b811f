#!/usr/bin/env bash
# Runs one Wine test case in a session of its own, so that cases can run
# side by side: a copy of the build tree's template prefix (its own
# wineserver, hence its own single-instance mutex and windows), its own
# virtual X display (its own keyboard hook and clicks) and, when asked, its
# own notification area. ctest puts it in front of every Wine test.
# Usage: wine-case.sh BUILD_DIR [--name NAME] [--tray] [--screen WxHxD] COMMAND [ARG...]
#        wine-case.sh BUILD_DIR --new-template
# The template is made once per make test (--new-template, before ctest
# starts); a case run on its own makes it when it is missing. A case's
# folder is BUILD_DIR/wine-cases/NAME-XXXXXX; its prefix copy is removed
# when the case ends, its logs are kept.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
build_dir=$(cd "$1" && pwd); shift
template="$build_dir/wine-template"
cases="$build_dir/wine-cases"
mkdir -p "$cases"

name=""
session_options=()
new_template=0
while [[ $# -gt 0 && "$1" == --* ]]; do
  case "$1" in
    --name) name="$2"; shift ;;
    --tray) session_options+=(--tray) ;;
    --screen) session_options+=(--screen "$2"); shift ;;
    --new-template) new_template=1 ;;
    *) echo "wine-case: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Made in a folder of its own and moved into place whole, so that a case
# never copies a half-made prefix; one maker at a time.
make_template() {
  local work
  work=$(mktemp -d "$cases/template-XXXXXX")
  bash "$here/wine-session.sh" "$work" true || { rm -rf "$work"; return 1; }
  rm -rf "$template"
  mkdir -p "$template"
  mv "$work/wineprefix" "$template/wineprefix"
  rm -rf "$work"
}
exec 9>"$cases/template.lock"
if [[ $new_template -eq 1 ]]; then
  flock 9
  # Old cases' folders go with the old template.
  find "$cases" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
  make_template
  exit
fi
if [[ ! -d "$template/wineprefix" ]]; then
  flock 9
  [[ -d "$template/wineprefix" ]] || make_template ||
    { echo "wine-case: no template prefix" >&2; exit 1; }
fi
exec 9>&-

[[ $# -gt 0 ]] || { echo "wine-case: no command" >&2; exit 2; }
# Unnamed (a Windows test program under ctest's emulator): the program's name.
if [[ -z "$name" ]]; then
  name=$(basename "$1")
  for word in "$@"; do
    if [[ "$word" == *.exe ]]; then name=$(basename "$word" .exe); break; fi
  done
fi
case_dir=$(mktemp -d "$cases/${name//[^A-Za-z0-9._-]/_}-XXXXXX")
bash "$here/wine-session.sh" --prefix-from "$template/wineprefix" "${session_options[@]}" \
  "$case_dir" "$@"
status=$?
rm -rf "$case_dir/wineprefix"
exit "$status"
