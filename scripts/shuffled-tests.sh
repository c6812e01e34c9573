#!/usr/bin/env bash
# Every test program of a build run once whole in one process, its cases in
# shuffled order: a case that needs what an earlier one left, or leaves what a
# later one trips on, fails here (ctest runs each case in a process of its
# own). The seed changes from day to day and is printed, so a failure can be
# repeated:
#
#   scripts/shuffled-tests.sh [build dir, default build/test] [seed]
#   (or TEST_SEED=n; the seed of the day otherwise)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/test}" && pwd)"
seed="${2:-${TEST_SEED:-$(($(date -u +%s) / 86400 % 99991 + 1))}}"
jobs="${JOBS:-$(nproc)}"
logs="$build/Testing/shuffled"
mkdir -p "$logs"
echo "Each test program in shuffled order, seed $seed (again: scripts/shuffled-tests.sh $build $seed)"

# The desktop's program on a virtual X server, with the settings ctest gives it.
export QT_QPA_PLATFORM=xcb
export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tests/qt/lsan.supp:print_suppressions=0"

run_one() {
  local program="$1" seed="$2" logs="$3" root="$4" runner=()
  [ "$(basename "$program")" = test_qt ] && runner=(bash "$root/tests/qt/xvfb_case.sh")
  # In the folder ctest runs them in: some cases write beside themselves (the
  # editor's jump macro), which must not land in the source tree.
  cd "$(dirname "$program")" || return 1
  if "${runner[@]}" "$program" --gtest_shuffle --gtest_random_seed="$seed" > "$logs/$(basename "$program").log" 2>&1; then
    echo "passed  $(basename "$program")"
  else
    echo "FAILED  $(basename "$program") (log: $logs/$(basename "$program").log)"
    return 1
  fi
}
export -f run_one

programs=()
for p in "$build"/tests/test_*; do
  [[ -f "$p" && -x "$p" && "$(basename "$p")" != *.* ]] && programs+=("$p")
done
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $build/tests"; exit 1; }
printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seed" "$logs" "$root"
status=$?
[ "$status" -eq 0 ] || { echo "shuffled order, seed $seed: some test programs failed"; exit 1; }
echo "shuffled order, seed $seed: every test program passed"
