#!/usr/bin/env bash
# The cutting pool's tests under ThreadSanitizer: builds test_kernel and
# test_run with -fsanitize=thread (no AddressSanitizer) into a tree of its own
# and runs there the band, pool and height-query tests, the fast engine's band
# test, and test_run's runs of both engines on bands under every check setting.
# Not part of `make test` (a second full build); run it after changing the pool
# or what its threads read.
#
#   scripts/tsan-bands.sh [build dir, default build/tsan]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/tsan}"
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVESKAL_TSAN=ON -DVESKAL_SANITIZE=OFF "${launcher[@]}" > /dev/null
cmake --build "$build" -j "${JOBS:-4}" --target test_kernel test_run
cd "$build"
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./tests/test_kernel --gtest_filter='CutBands*:CutPool*:HeightQuery*:PerPosition*:SweepBands*'
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./tests/test_run --gtest_filter='RunAhead*:*RunChecksAhead*'
