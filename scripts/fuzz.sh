#!/usr/bin/env bash
# make fuzz: builds the fuzz preset (clang, libFuzzer, ASan, UBSan) and runs
# every target for FUZZ_SECONDS (60) side by side, starting from the corpus
# in tests/fuzz/corpus. New inputs go to a work copy under build/fuzz, never
# into the tree. Prints executions, coverage and findings per target, and
# fails when any target found something (its inputs are kept under
# build/fuzz/findings).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=(settings game_maps module_path board_pass repeat_oracle main_loop board_view)

mkdir -p build
cmake --preset fuzz >build/fuzz.configure.log 2>&1 || { cat build/fuzz.configure.log; exit 1; }
cmake --build --preset fuzz >/dev/null

work=build/fuzz/work
findings=build/fuzz/findings
rm -rf "$work" "$findings"
echo "fuzz: ${#targets[@]} targets, $seconds s each, side by side"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$findings/$t"
  cp tests/fuzz/corpus/$t/* "$work/$t/corpus/"
  build/fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$t/" "$work/$t/corpus" >"$work/$t/log" 2>&1 &
done
wait || true

printf '\n%-14s %12s %8s %8s %8s %9s\n' target executions cov ft corpus findings
status=0
for t in "${targets[@]}"; do
  log="$work/$t/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$findings/$t" -type f | wc -l)
  printf '%-14s %12s %8s %8s %8s %9s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found"
  if [[ $found -gt 0 ]]; then
    status=1
    grep -m1 -E 'ERROR|check failed' "$log" | sed "s/^/  $t: /" || true
  fi
done
echo "(cov: code edges reached; ft: features; logs in $work)"
exit $status
