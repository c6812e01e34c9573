#!/usr/bin/env bash
# The wavy finishing job (80,601 G1 moves of a 6 mm ball over a 100 x 100 mm
# stock at a 0.1 mm grid) through the real program in batch mode: the normal
# engine without workers and on 8 bands (veskal -X6), and the fast engine
# (-X6f), each the best of 3 wall-clock runs; then a job of 10 moves. Every
# figure is also given as a ratio to the reference loop of wavy_finish_bench
# (the plain vectorised envelope loop over the same path and grid, one
# thread), measured in the same sitting.
#
#   bench/wavy_batch.sh [build dir, default build/bench] [--pitches]
#
# --pitches adds the normal and the fast engine without workers and on 8
# bands at every grid pitch from 0.5 to 0.05 mm. The build dir needs veskal and
# bench/wavy_finish_bench (cmake -DVESKAL_BENCH=ON). The program is generated
# by the shared gen-wavy-finish.py into the temporary folder once per version
# of the generator, or taken from VESKAL_WAVY_NC.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
pitches=0
for a in "$@"; do
  case "$a" in
    --pitches) pitches=1 ;;
    *) build="$(realpath "$a")" ;;
  esac
done
exe="$build/veskal"
bench="$build/bench/wavy_finish_bench"
for f in "$exe" "$bench"; do
  [ -x "$f" ] || { echo "missing $f: build with -DVESKAL_BENCH=ON" >&2; exit 1; }
done
runs=3

# The shared folder lies beside the main checkout, or two up from a worktree.
program_file() {
  if [ -n "${VESKAL_WAVY_NC:-}" ] && [ -f "$VESKAL_WAVY_NC" ]; then echo "$VESKAL_WAVY_NC"; return; fi
  local gen=""
  for g in "$root/../shared/bench/gen-wavy-finish.py" "$root/../../shared/bench/gen-wavy-finish.py"; do
    [ -f "$g" ] && { gen="$g"; break; }
  done
  [ -n "$gen" ] || { echo "gen-wavy-finish.py not found; set VESKAL_WAVY_NC" >&2; exit 1; }
  local out="${TMPDIR:-/tmp}/veskal_wavy_$(md5sum "$gen" | cut -c1-12).nc"
  [ -s "$out" ] || python3 "$gen" "$out" > /dev/null
  echo "$out"
}
nc="$(program_file)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# The example's controller and machine, without the start code the generated
# program does not have; the tool is the program's 6 mm ball as T1.
grep -v -e '^EOR' -e '^RUN TYPE' "$root/examples/iso.ctl" > iso.ctl
cp "$root/examples/vmc.mtl" vmc.mtl
printf 'MAGAZINE 1 BALL 6, 30 "BALL R3"\nLENGTH 60\n' > tools.ttl
write_ini() {  # $1: the threadnc value
  printf '[Table]\nTOOL_TABLE = "tools.ttl"\nCONTROLLER_TABLE = "iso.ctl"\nMACHINE_TABLE = "vmc.mtl"\n\n' > veskal.ini
  printf '[Define]\nMAX MAGAZINE=20\nARBOR CHECK=NO\nSOUND=OFF\nthreadnc=%s\n' "$1" >> veskal.ini
}

now_ns() { date +%s%N; }
# Best wall-clock milliseconds of $runs runs of veskal with the given arguments.
best_ms() {
  local best="" k start end ms rc
  for ((k = 0; k < runs; ++k)); do
    rm -f veskal.log
    start=$(now_ns)
    set +e
    "$exe" "$@"
    rc=$?
    set -e
    end=$(now_ns)
    [ "$rc" -eq 0 ] || echo "  (veskal $* ended with $rc)" >&2
    if grep -q ') - ' veskal.log 2> /dev/null; then echo "  (alarms in the log: $(tail -n +2 veskal.log | head -3))" >&2; fi
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# The reference loop's best of 3 and its number of feed points, from the
# benchmark program.
reference_run() {
  VESKAL_WAVY_NC="$nc" "$bench" --benchmark_filter='BM_WavyReference' --benchmark_format=json 2> /dev/null |
    python3 -c 'import json, sys; b = json.load(sys.stdin)["benchmarks"][0]; print(round(b["best_ms"]), int(b["feed_points"]))'
}

row() {  # label, milliseconds
  awk -v l="$1" -v m="$2" -v r="$ref" 'BEGIN { printf "  %-40s %7d ms  %6.2fx reference\n", l, m, m / r }'
}

box='-D(100,100,0,0,0,-10)'
read -r ref points < <(reference_run)
echo "wavy finishing job ($points G1 moves, 0.1 mm grid), batch mode, best of $runs wall clock"
echo "  reference loop (one thread, vectorised)  $(printf '%7d' "$ref") ms"
write_ini NO
row "normal engine, no workers   (-X6)" "$(best_ms -I veskal.ini -X6 "$box" '-P(0.1,1.0)' "$nc")"
write_ini 8
row "normal engine, 8 bands      (-X6)" "$(best_ms -I veskal.ini -X6 "$box" '-P(0.1,1.0)' "$nc")"
write_ini NO
row "fast engine, no workers     (-X6f)" "$(best_ms -I veskal.ini -X6f "$box" '-P(0.1,1.0)' "$nc")"
write_ini 8
row "fast engine, threadnc 8     (-X6f)" "$(best_ms -I veskal.ini -X6f "$box" '-P(0.1,1.0)' "$nc")"

if [ "$pitches" -eq 1 ]; then
  for engine in -X6 -X6f; do
    [ "$engine" = -X6 ] && name="normal" || name="fast"
    echo "$name engine ($engine) by grid pitch (the reference is for 0.1 mm only)"
    for p in 0.5 0.25 0.1 0.05; do
      write_ini NO
      none=$(best_ms -I veskal.ini "$engine" "$box" "-P($p,1.0)" "$nc")
      write_ini 8
      eight=$(best_ms -I veskal.ini "$engine" "$box" "-P($p,1.0)" "$nc")
      awk -v p="$p" -v a="$none" -v b="$eight" \
        'BEGIN { printf "  %-5s mm: no workers %6d ms, 8 bands %6d ms (%.2fx)\n", p, a, b, a / b }'
    done
  done
fi

# A job of 10 moves on the example's block: what a short batch run costs.
write_ini NO
printf 'G21 G90 G17\nT1 M6\nS3000 M3\nG0 X10. Y10. Z5.\nG1 Z-1. F500.\nX20.\nY20.\nX10.\nY10.\nX30. Y30.\nX40.\nY40.\nX50.\nY50.\nG0 Z5.\nM30\n' > ten.nc
runs=10
ms=$(best_ms -I veskal.ini -X6 '-D(80,60,0,0,0,-20)' ten.nc)
echo "job of 10 moves (-X6), best of $runs: $ms ms"
