#!/usr/bin/env bash
# Runs every fuzz target of build-dir for a bounded time each and prints one
# line per target. New inputs that reach new code are kept in work-dir (one
# folder per target, outside the source tree); the seed corpus in
# tests/fuzz/corpus/<target>/ is only read. A target that finds a fault leaves
# its input as work-dir/<target>-crash-... (or -timeout-, -oom-, -leak-) and
# makes the script end with status 1. tests/fuzz/dict/<target>.dict, where
# there is one, gives libFuzzer the words of the target's format.
#
#   scripts/fuzz.sh <build-dir> <work-dir> <seconds> [target ...]
set -uo pipefail
build=$1 work=$2 seconds=$3
shift 3
source_dir=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$source_dir"/tests/fuzz/targets/*.cpp; do targets+=("$(basename "$t" .cpp)"); done
fi
mkdir -p "$work"
# A single allocation beyond 256 MiB fails as it would on a machine without the
# memory (the readers then report "Memory over!") instead of ending the run.
export ASAN_OPTIONS="allocator_may_return_null=1:max_allocation_size_mb=256${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
status=0
for t in "${targets[@]}"; do
  program="$build/tests/fuzz/fuzz_$t"
  mkdir -p "$work/$t"
  log="$work/$t.log"
  dict="$source_dir/tests/fuzz/dict/$t.dict"
  options=()
  [ -f "$dict" ] && options+=(-dict="$dict")
  # -timeout: an input running longer than this counts as a hang.
  "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/$t-" "${options[@]}" "$work/$t" "$source_dir/tests/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  done_line=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  finding=$(grep -m1 -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|SUMMARY' "$log")
  if [ $rc -eq 0 ]; then result="no finding"; else result="FINDING: ${finding:-exit $rc} (see $log)"; status=1; fi
  printf '%-16s %ss  %s runs  %s/s  cov %s  ft %s  %s\n' "$t" "$seconds" "${runs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "$result"
done
exit $status
