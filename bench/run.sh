#!/usr/bin/env bash
# make bench: builds what the benchmarks need, measures, prints one table.
#   host (Release): Google Benchmark of the board pass, its instruction count
#     under callgrind, and the allocation count of the polls;
#   win32 (with the spinning build): idle CPU of the real exe under Wine
#     (reading the board on arrival, at the fixed pace, and spinning),
#     dart-to-key latency (on arrival at SettleTime 10 and 0, and at the
#     fixed pace), the fixed pace's pacing and the idle board reads, with
#     the scripted test board and the key recorder; the exe's size and
#     imports; the settings' read at start-up (LoadSettings and LoadGameMaps)
#     of files with 0, 300 and 3000 maps;
#   busy (Wine): darts over eight buttons while the tray menu is held open
#     (timed to each dart's debug line), through reloads of a file of 3,000
#     map sections (at LoopTime 100, and at LoopTime 10 a dart every 60 ms,
#     with the darts that got no key of their own), through 200,000
#     messages posted or sent by four programs, and during the board
#     window's first show.
#   feed (Wine): dart-to-key latency with the live feed on and no client,
#     and with 8 clients reading, side by side, each dart's time to the
#     clients, and idle CPU with 8 idle clients.
#   soak (Wine): SOAK_DARTS (3000) darts over 32 buttons 100 ms apart at
#     LoopTime 5, then SOAK_FAST_DARTS (2000) 15 ms apart.
#   the throw log (Wine): the latency on arrival with the log off and on,
#     the runs interleaved, and LOG_SOAK_DARTS (10000) darts 20 ms apart
#     with the log on, the exe's memory sampled every 10 s.
# Options (environment): BENCH_SECONDS (idle span, 20), BENCH_REPEATS (3),
# BENCH_PRESSES (200), SOAK_DARTS, SOAK_FAST_DARTS, LOG_SOAK_DARTS.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
host=build/bench-host
win=build/bench-win32
seconds=${BENCH_SECONDS:-20}
repeats=${BENCH_REPEATS:-3}
presses=${BENCH_PRESSES:-200}
soak_darts=${SOAK_DARTS:-3000}
soak_fast_darts=${SOAK_FAST_DARTS:-2000}
log_soak_darts=${LOG_SOAK_DARTS:-10000}

echo "bench: building $host (Release) and $win (MinSizeRel, spinning build on)"
mkdir -p build
for preset in bench-host bench-win32; do
  cmake --preset "$preset" >"build/$preset.configure.log" 2>&1 ||
    { cat "build/$preset.configure.log"; exit 1; }
  cmake --build --preset "$preset" >/dev/null
done

results="$host/results"
rm -rf "$results"
mkdir -p "$results"
bench="$host/bench/board_pass_bench"

echo "bench: board pass (Google Benchmark, 5 repetitions)"
"$bench" --benchmark_repetitions=5 --benchmark_out="$results/board_pass.json" \
  --benchmark_out_format=json >"$results/board_pass.txt" 2>&1
echo "bench: allocations of the polls"
"$bench" --allocations=10000 >"$results/allocations.txt" || true
echo "bench: board pass under callgrind"
passes=200
valgrind --tool=callgrind --toggle-collect='InputManager::PollBoards*' \
  --callgrind-out-file="$results/callgrind.out" "$bench" --passes=$passes \
  >"$results/callgrind.txt" 2>"$results/callgrind.log"

exe="$win/velmorastine.exe"
i686-w64-mingw32-objdump -p "$exe" >"$results/imports.txt"

soak_minutes=$(((soak_darts * 100 + soak_fast_darts * 15 + log_soak_darts * 20) / 60000 + 1))
log_minutes=$((repeats * 2 * presses * 350 / 60000 + 1))
busy_minutes=3
echo "bench: Wine measurements (about $((repeats * 6 * (seconds + 6) / 60 + 4 + soak_minutes + busy_minutes + log_minutes)) minutes)"
wine_json="$root/$win/bench.json"
rm -f "$wine_json"
VELMORASTINE_BUILD_DIR="$root/$win" \
VELMORASTINE_EXE="$root/$exe" \
VELMORASTINE_SPIN_EXE="$root/$win/bench/velmorastine_spin.exe" \
VELMORASTINE_TESTBOARD="$root/$win/tests/testboard/dinput8.dll" \
VELMORASTINE_KEYREC="$root/$win/tests/tools/keyrec.exe" \
PYTHONDONTWRITEBYTECODE=1 \
  bash scripts/wine-session.sh "$win" python3 bench/wine_bench.py measure --out "$wine_json" \
  --seconds "$seconds" --repeats "$repeats" --presses "$presses" \
  --soak-darts "$soak_darts" --soak-fast-darts "$soak_fast_darts" \
  --log-soak-darts "$log_soak_darts" ||
  echo "bench: the Wine measurements failed; the table shows what was measured"

PYTHONDONTWRITEBYTECODE=1 python3 bench/wine_bench.py report --results "$results" \
  --wine "$wine_json" --exe "$exe" --imports "$results/imports.txt"

echo "bench: the settings' read under Wine"
bash scripts/wine-session.sh "$win" wine "$win/bench/settings_read_bench.exe" ||
  echo "bench: the settings' read failed or read wrong values"
