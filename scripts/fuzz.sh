#!/usr/bin/env bash
# make fuzz: builds the fuzz preset (clang, libFuzzer, ASan, UBSan) and runs
# every target of tests/fuzz/targets.txt for FUZZ_SECONDS (60) each,
# FUZZ_JOBS (the cores, at most 4) at a time, starting from the corpus in
# tests/fuzz/corpus. FUZZ_TARGETS="a b" runs only those. New inputs go to a
# work copy under build/fuzz, never into the tree. Prints executions, the
# seconds run, coverage and findings per target, and fails when any target
# found something (its inputs are kept under build/fuzz/findings) or did
# not run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  mapfile -t targets < <(grep -E '^[a-z0-9_]+$' tests/fuzz/targets.txt)
fi
cores=$(nproc)
jobs=${FUZZ_JOBS:-$((cores < 4 ? cores : 4))}

mkdir -p build
cmake --preset fuzz >build/fuzz.configure.log 2>&1 || { cat build/fuzz.configure.log; exit 1; }
cmake --build --preset fuzz -j "$jobs" >/dev/null

work=build/fuzz/work
findings=build/fuzz/findings
rm -rf "$work" "$findings"
echo "fuzz: ${#targets[@]} targets, $seconds s each, $jobs at a time"
for t in "${targets[@]}"; do
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  mkdir -p "$work/$t/corpus" "$findings/$t"
  cp tests/fuzz/corpus/$t/* "$work/$t/corpus/"
  build/fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$t/" "$work/$t/corpus" >"$work/$t/log" 2>&1 &
done
wait || true

printf '\n%-14s %12s %8s %8s %8s %8s %9s\n' target executions seconds cov ft corpus findings
status=0
for t in "${targets[@]}"; do
  log="$work/$t/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$findings/$t" -type f | wc -l)
  printf '%-14s %12s %8s %8s %8s %8s %9s\n' "$t" "${execs:-?}" "${took:-?}" "${cov:-?}" \
    "${ft:-?}" "${corp:-?}" "$found"
  if [[ $found -gt 0 ]]; then
    status=1
    grep -m1 -E 'ERROR|check failed' "$log" | sed "s/^/  $t: /" || true
  elif [[ -z $execs ]]; then
    status=1
    echo "  $t: did not run to its end (see $log)"
  fi
done
echo "(seconds: as libFuzzer counts them; cov: code edges reached; ft: features; logs in $work)"
exit $status
