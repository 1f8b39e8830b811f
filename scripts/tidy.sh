#!/usr/bin/env bash
# clang-tidy with the chosen checks of .clang-tidy over a build's
# compile_commands.json, several files at once. Any finding fails.
#
# The host build (build/host, the default): the portable core, the fakes,
# the test board's model and the fuzz targets, with the headers of ours
# they include. Left out: the fuzz replay driver, built once per target:
# the same few lines seven times over.
#
# The win32 build (build/win32, a MinGW-w64 one): the Win32 backend and the
# windows (platform/win32, ui/win32), parsed as the MinGW target: clang gets
# its --target and, in place of the host's headers, the include folders of
# the build's own g++, with clang's built-in headers (stddef.h, the
# intrinsics) before g++'s, which only g++ understands.
#
# In both, the files that include GoogleTest stay out: its headers make
# each one 5 to 16 s (minutes in all on two cores; they build under
# -Werror already).
# Usage: scripts/tidy.sh [BUILD_DIR]   (default build/host; TIDY_JOBS=N)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
root=$(pwd)
jobs=${TIDY_JOBS:-$(nproc)}

# g++ builds the code: its -Wconversion leaves signedness to the casts,
# while clang's also asks for -Wsign-conversion, which the build does not use.
args=(--extra-arg=-Wno-sign-conversion --extra-arg=-Wno-unknown-warning-option)

compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ $(basename "$compiler") == *-w64-mingw32-* ]]; then
  folders='platform/win32|ui/win32'
  triple=$(basename "$compiler")
  triple=${triple%%-g++*}
  resource=$(dirname "$(readlink -f "$(command -v clang-tidy)")")/../lib/clang
  resource=$resource/$(clang-tidy --version | sed -n 's/.*LLVM version \([0-9.]*\).*/\1/p')/include
  mapfile -t dirs < <("$compiler" -v -E -x c++ /dev/null 2>&1 >/dev/null |
    sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/s/^ //p')
  if [[ ${#dirs[@]} -eq 0 || ! -d $resource ]]; then
    echo "tidy: no include folders from $compiler, or no clang headers in $resource" >&2
    exit 1
  fi
  args+=(--extra-arg=--target="$triple" --extra-arg=-nostdinc)
  for dir in "${dirs[@]}"; do
    [[ $dir == */c++* ]] && args+=(--extra-arg=-isystem"$(readlink -f "$dir")")
  done
  args+=(--extra-arg=-isystem"$(readlink -f "$resource")")
  for dir in "${dirs[@]}"; do
    [[ $dir != */c++* ]] && args+=(--extra-arg=-isystem"$(readlink -f "$dir")")
  done
else
  folders='app|base|board|board_window|dart|face|feed|input|keys|settings|throws|tests/fakes|tests/testboard|tests/fuzz'
fi

files=$(python3 - "$build/compile_commands.json" "$root" "$folders" <<'PY'
import json, re, sys
commands, root, folders = sys.argv[1:]
ours = re.compile(re.escape(root) + "/(" + folders + ")/")
files = sorted({entry["file"] for entry in json.load(open(commands))})
for f in files:
    if not ours.match(f) or f.endswith("/replay_main.cpp"):
        continue
    if "<gtest/" in open(f, encoding="utf-8").read():
        continue
    print(f)
PY
)

status=0
printf '%s\n' $files | xargs -P "$jobs" -n 1 clang-tidy -quiet -p "$build" "${args[@]}" \
  --header-filter="^$root/(app|base|board|board_window|dart|face|feed|input|keys|platform|settings|tests|throws|ui)/" \
  2> >(grep -v ' warnings\? generated\.$' >&2) || status=$?
if [[ $status -ne 0 ]]; then
  echo "tidy: clang-tidy found something (above); fix it or leave the check out in .clang-tidy, saying why" >&2
  exit 1
fi
echo "tidy: $(printf '%s\n' $files | wc -l) files of $build clean"
