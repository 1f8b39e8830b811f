#!/usr/bin/env bash
# clang-tidy with the chosen checks of .clang-tidy over the host build's
# compile_commands.json, several files at once: the portable core, the
# fakes, the test board's model and the fuzz targets, with the headers of
# ours they include. Any finding fails. Left out: the files that include
# GoogleTest, whose headers make each one 5 to 16 s (minutes in all on two
# cores; they build under -Werror already), and the fuzz replay driver,
# built once per target: the same few lines seven times over.
# Usage: scripts/tidy.sh [BUILD_DIR]   (default build/host; TIDY_JOBS=N)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/host}
root=$(pwd)
jobs=${TIDY_JOBS:-$(nproc)}

files=$(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, re, sys
commands, root = sys.argv[1], sys.argv[2]
ours = re.compile(re.escape(root) + r"/(app|base|board|input|keys|settings"
                  r"|tests/fakes|tests/testboard|tests/fuzz)/")
files = sorted({entry["file"] for entry in json.load(open(commands))})
for f in files:
    if not ours.match(f) or f.endswith("/replay_main.cpp"):
        continue
    if "<gtest/" in open(f, encoding="utf-8").read():
        continue
    print(f)
PY
)

# g++ builds the code: its -Wconversion leaves signedness to the casts,
# while clang's also asks for -Wsign-conversion, which the build does not use.
status=0
printf '%s\n' $files | xargs -P "$jobs" -n 1 clang-tidy -quiet -p "$build" \
  --extra-arg=-Wno-sign-conversion --extra-arg=-Wno-unknown-warning-option \
  --header-filter="^$root/(app|base|board|input|keys|platform|settings|tests)/" \
  2> >(grep -v ' warnings\? generated\.$' >&2) || status=$?
if [[ $status -ne 0 ]]; then
  echo "tidy: clang-tidy found something (above); fix it or leave the check out in .clang-tidy, saying why" >&2
  exit 1
fi
echo "tidy: $(printf '%s\n' $files | wc -l) files clean"
