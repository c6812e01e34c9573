#!/usr/bin/env bash
# The wavy finishing job (80,601 G1 moves of a 6 mm ball over a 100 x 100 mm
# stock at a 0.1 mm grid) through the real program in batch mode: the normal
# engine without workers and on 8 bands (veskal -X6), and the fast engine
# (-X6f), each the best of 5 wall-clock runs, with the CPU seconds of that
# run. The headline is the default settings (INTERFERENCE YES, so the holder
# check is on); then ARBOR CHECK NO, HEIGHT CHECK YES, a holder that never
# comes down to the stock (ARBOR 40, 50 above a 60 mm projection) and one that
# really hits it (a 5 mm projection under a holder of 20 mm, with a 4 mm
# flute), timed under ARBOR CHECK CUT, where the holder cuts on, and its alarms
# under the default settings, where the first ends the run; then a job of 10
# moves. Every figure is also given as a ratio to the reference loop of
# wavy_finish_bench (the plain vectorised envelope loop over the same path and
# grid, one thread), measured in the same sitting.
#
#   bench/wavy_batch.sh [build dir, default build/bench] [--pitches | --table | --variant]
#
# Every table says which of the kernel's instruction-set variants ran (the
# widest the processor has, or the one VESKAL_KERNEL_VARIANT forces: avx512,
# avx2 or plain). --variant gives, by pitch from 0.1 to 0.025 mm, both
# engines on one thread and on 8 bands with each variant the machine has,
# side by side, against the shared zmb-mt.c loop on 1 and 8 threads (built
# with gcc into the temporary folder; the faster of its runs before and after
# those of a pitch), the runs of a pitch taken in turn. Each variant is held
# against that loop built for the same instructions, as the machine that
# variant stands for builds it with -march=native: avx512 with every
# extension this one has, avx2 without AVX-512, plain without AVX.
#
# --pitches adds, under the default settings, a table by grid pitch from 0.5
# to 0.025 mm: the reference loop on one thread and on 8 (the grid's rows in
# 8 bands), and both engines without workers and on 8 bands, wall-clock
# milliseconds and CPU seconds, the speed-up and the ratio of CPU seconds
# (the runs without workers and on 8 bands taken in turn);
# then both engines by pitch from 0.5 to 0.05 mm under each of the other
# settings. --table gives that table alone. The build dir needs veskal and
# bench/wavy_finish_bench (cmake -DVESKAL_BENCH=ON). The program is generated
# by the shared gen-wavy-finish.py into the temporary folder once per version
# of the generator, or taken from VESKAL_WAVY_NC.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
pitches=0 table_only=0 variants=0
for a in "$@"; do
  case "$a" in
    --pitches) pitches=1 ;;
    --table) pitches=1 table_only=1 ;;
    --variant) variants=1 ;;
    *) build="$(realpath "$a")" ;;
  esac
done
exe="$build/veskal"
bench="$build/bench/wavy_finish_bench"
need=("$exe")
[ "$variants" -eq 1 ] || need+=("$bench")
for f in "${need[@]}"; do
  [ -x "$f" ] || { echo "missing $f: build with -DVESKAL_BENCH=ON" >&2; exit 1; }
done
runs=${VESKAL_BENCH_RUNS:-5}  # best of

# The kernel's variants this processor can run, widest first, as the program
# tells them (kernel/kernel_variant.cpp), and the one a run takes.
machine_variants() {
  local flags
  flags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
  if [[ "$flags" == *" avx512f "* && "$flags" == *" avx512bw "* && "$flags" == *" avx512vl "* ]]; then echo -n "avx512 "; fi
  if [[ "$flags" == *" avx2 "* ]]; then echo -n "avx2 "; fi
  echo plain
}
variant_in_use() {
  local all v
  all=" $(machine_variants) "
  v="${VESKAL_KERNEL_VARIANT:-}"
  if [ -n "$v" ] && [[ "$all" == *" $v "* ]]; then echo "$v"; else echo "$all" | awk '{print $1}'; fi
}
echo "kernel variant: $(variant_in_use) (the machine has: $(machine_variants))"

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
# The tools: the program's 6 mm ball as T1, bare, under a holder out of reach,
# and under one that reaches the stock.
tool_plain='MAGAZINE 1 BALL 6, 30 "BALL R3"\nLENGTH 60\n'
tool_out='MAGAZINE 1 BALL 6, 30 "BALL R3"\nLENGTH 60 ARBOR 40, 50\n'
tool_hit='MAGAZINE 1 BALL 6, 4 "BALL R3"\nLENGTH 5 ARBOR 20, 10\n'
tool="$tool_plain"
checks=""  # the settings' check lines beyond the defaults
name="" kind=""
write_ini() {  # $1: the threadnc value, $2: the file (veskal.ini)
  local ini="${2:-veskal.ini}"
  printf "$tool" > tools.ttl
  printf '[Table]\nTOOL_TABLE = "tools.ttl"\nCONTROLLER_TABLE = "iso.ctl"\nMACHINE_TABLE = "vmc.mtl"\n\n' > "$ini"
  printf '[Define]\nMAX MAGAZINE=20\n%bSOUND=OFF\nthreadnc=%s\n' "$checks" "$1" >> "$ini"
}

# Best wall-clock milliseconds of $runs runs of veskal with the given
# arguments, and the CPU seconds (user + system) of that run.
best_ms() {
  local best="" cpu="" k rc t real user sys ms
  for ((k = 0; k < runs; ++k)); do
    rm -f veskal.log
    set +e
    t=$( { TIMEFORMAT='%3R %3U %3S'; time "$exe" "$@" > /dev/null 2>&1; } 2>&1 )
    rc=$?
    set -e
    read -r real user sys <<< "$t"
    [ "$rc" -eq 0 ] || echo "  (veskal $* ended with $rc)" >&2
    ms=$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then
      best=$ms
      cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    fi
  done
  echo "$best $cpu"
}

# The best of $runs runs of engine $1 at pitch $2 without workers and on 8
# bands, taken in turn so that a slower spell of the shared machine (its
# processors' speed varies by half from one to another and over seconds)
# falls on both alike: "ms CPU-s ms CPU-s".
best_pair() {
  write_ini NO none.ini
  write_ini 8 bands.ini
  local k ms cpu bn="" cn="" b8="" c8=""
  for ((k = 0; k < runs; ++k)); do
    read -r ms cpu <<< "$(runs=1 best_ms -I none.ini "$1" "$box" "-P($2,1.0)" "$nc")"
    if [ -z "$bn" ] || [ "$ms" -lt "$bn" ]; then bn=$ms cn=$cpu; fi
    read -r ms cpu <<< "$(runs=1 best_ms -I bands.ini "$1" "$box" "-P($2,1.0)" "$nc")"
    if [ -z "$b8" ] || [ "$ms" -lt "$b8" ]; then b8=$ms c8=$cpu; fi
  done
  echo "$bn $cn $b8 $c8"
}

# The alarms of the last run's log: how many, and the first.
alarms() {
  local n
  n=$(grep -c ') - ' veskal.log 2> /dev/null || true)
  echo "${n:-0} alarm lines$( [ "${n:-0}" -gt 0 ] && echo ", first: $(grep -m1 ') - ' veskal.log | sed 's/^[^：]*：//; s#.*/##')")"
}

# The reference loop's best of 3 and its number of feed points, from the
# benchmark program.
reference_run() {
  VESKAL_WAVY_NC="$nc" "$bench" --benchmark_filter='BM_WavyReference$' --benchmark_format=json 2> /dev/null |
    python3 -c 'import json, sys; b = json.load(sys.stdin)["benchmarks"][0]; print(round(b["best_ms"]), int(b["feed_points"]))'
}

# The reference loop's best of 5 milliseconds at pitch $1 (mm) on $2 threads.
reference_at() {
  local um
  um=$(awk -v p="$1" 'BEGIN { printf "%d", p * 1000 + 0.5 }')
  VESKAL_WAVY_NC="$nc" "$bench" --benchmark_filter="BM_WavyReferenceGrid/$um/$2/" --benchmark_format=json 2> /dev/null |
    python3 -c 'import json, sys; b = json.load(sys.stdin)["benchmarks"][0]; print(round(b["best_ms"]))'
}

row() {  # label, milliseconds and CPU seconds
  local ms cpu
  read -r ms cpu <<< "$2"
  awk -v l="$1" -v m="$ms" -v c="$cpu" -v r="$ref" \
    'BEGIN { printf "  %-40s %7d ms  %6.2fx reference  %6.2f CPU s\n", l, m, m / r, c }'
}

box='-D(100,100,0,0,0,-10)'
# The four runs of one setting at the 0.1 mm grid.
engines() {
  write_ini NO
  row "normal engine, no workers   (-X6)" "$(best_ms -I veskal.ini -X6 "$box" '-P(0.1,1.0)' "$nc")"
  write_ini 8
  row "normal engine, 8 bands      (-X6)" "$(best_ms -I veskal.ini -X6 "$box" '-P(0.1,1.0)' "$nc")"
  write_ini NO
  row "fast engine, no workers     (-X6f)" "$(best_ms -I veskal.ini -X6f "$box" '-P(0.1,1.0)' "$nc")"
  write_ini 8
  row "fast engine, threadnc 8     (-X6f)" "$(best_ms -I veskal.ini -X6f "$box" '-P(0.1,1.0)' "$nc")"
  return 0
}
# Each setting: name, tool, check lines.
settings=(
  "default settings (INTERFERENCE YES: the holder check YES)|plain|"
  "ARBOR CHECK NO|plain|ARBOR CHECK=NO\n"
  "HEIGHT CHECK YES|plain|HEIGHT CHECK=YES\n"
  "a holder out of reach (ARBOR 40, 50), default settings|out|"
  "a holder that hits the stock (LENGTH 5 ARBOR 20, 10), ARBOR CHECK CUT (the holder cuts on)|hit|ARBOR CHECK=CUT\n"
)
use_setting() {  # $1: an entry of settings; sets name, kind, checks and tool
  IFS='|' read -r name kind checks <<< "$1"
  case "$kind" in plain) tool="$tool_plain" ;; out) tool="$tool_out" ;; hit) tool="$tool_hit" ;; esac
}

# The table by pitch under the default settings: the reference loop on 1 and
# 8 threads, each engine without workers and on 8 bands.
pitch_table() {
  use_setting "${settings[0]}"
  echo "by grid pitch, $name, best of $runs wall clock, none and 8 bands in turn (CPU s of that run); load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "| pitch (grid) | ref loop 1 / 8 threads | normal none -> 8 bands | CPU 8 bands / none | fast none -> 8 bands | CPU |"
  echo "|---|---|---|---|---|---|"
  local p nodes r1 r8 line engine none ncpu eight ecpu
  for p in 0.5 0.25 0.1 0.05 0.025; do
    nodes=$(awk -v p="$p" 'BEGIN { printf "%d", 100 / p + 1.5 }')
    r1=$(reference_at "$p" 1)
    r8=$(reference_at "$p" 8)
    line="| $p (${nodes}^2) | $r1 / $r8 ms"
    for engine in -X6 -X6f; do
      read -r none ncpu eight ecpu <<< "$(best_pair "$engine" "$p")"
      line+=$(awk -v a="$none" -v b="$eight" -v c="$ncpu" -v d="$ecpu" \
        'BEGIN { printf " | %d -> %d ms (%.2fx) | %.2f (%.2f / %.2f s)", a, b, a / b, d / c, d, c }')
    done
    echo "$line |"
  done
}

# The shared plain height-map loop over the same path, built once for each
# kernel variant $3 (default: the machine's own instructions): its best of
# $runs seconds at pitch $1 on $2 threads, as milliseconds. On a machine
# without AVX-512, -march=native gives the loop AVX2; with the avx2 variant
# forced on one that has it, the loop is built as there, without AVX-512.
zmb() {
  local src="" flags=(-march=native)
  for g in "$root/../shared/bench/zmb-mt.c" "$root/../../shared/bench/zmb-mt.c"; do
    [ -f "$g" ] && { src="$g"; break; }
  done
  [ -n "$src" ] || { echo "zmb-mt.c not found" >&2; echo 0; return; }
  case "${3:-}" in
    avx2) flags+=(-mno-avx512f) ;;
    plain) flags+=(-mno-avx) ;;
  esac
  local exe="$work/zmb-mt${3:+-$3}"
  [ -x "$exe" ] || gcc -O3 "${flags[@]}" -ffast-math -fopenmp -o "$exe" "$src" -lm
  "$exe" "$1" "$2" "$runs" | awk '{ printf "%d", $1 * 1000 }'
}

# Both engines on one thread and on 8 bands, with each variant the machine
# has, against zmb-mt built for the same instructions on 1 and 8 threads (the
# faster of its runs before and after those of the pitch).
variant_table() {
  use_setting "${settings[0]}"
  local vs p v engine none ncpu eight ecpu line
  vs="${VESKAL_BENCH_VARIANTS:-$(machine_variants)}"  # or those named, e.g. "avx512 avx2"
  echo "by grid pitch and kernel variant, $name, best of $runs wall clock (none and 8 bands in turn); load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "| pitch | variant | zmb-mt 1 / 8 threads, same instructions | normal one thread / 8 bands (x zmb-mt) | fast one thread / 8 bands (x zmb-mt) |"
  echo "|---|---|---|---|---|"
  local lines z
  declare -A z1 z8
  for p in 0.1 0.05 0.025; do
    # The reference before and after the runs of the pitch, the faster taken:
    # a slower spell of the machine while it runs flatters no ratio.
    for v in $vs; do
      z1[$v]=$(zmb "$p" 1 "$v")
      z8[$v]=$(zmb "$p" 8 "$v")
    done
    lines=()
    for v in $vs; do
      line="$v"
      for engine in -X6 -X6f; do
        read -r none ncpu eight ecpu <<< "$(VESKAL_KERNEL_VARIANT=$v best_pair "$engine" "$p")"
        line+=" $none $eight"
      done
      lines+=("$line")
    done
    for v in $vs; do
      z=$(zmb "$p" 1 "$v"); [ "$z" -lt "${z1[$v]}" ] && z1[$v]=$z
      z=$(zmb "$p" 8 "$v"); [ "$z" -lt "${z8[$v]}" ] && z8[$v]=$z
    done
    for line in "${lines[@]}"; do
      v="${line%% *}"
      echo "$line" | awk -v p="$p" -v r="${z1[$v]}" -v q="${z8[$v]}" '{
        printf "| %s | %s | %d / %d ms", p, $1, r, q
        for (k = 2; k <= 5; k += 2) printf " | %d / %d ms (%.2fx / %.2fx)", $k, $(k + 1), $k / r, $(k + 1) / q
        print " |" }'
    done
  done
}

if [ "$variants" -eq 1 ]; then
  echo "wavy finishing job, batch mode"
  variant_table
  exit 0
fi

if [ "$table_only" -eq 1 ]; then
  echo "wavy finishing job, batch mode"
  pitch_table
  exit 0
fi

read -r ref points < <(reference_run)
echo "wavy finishing job ($points G1 moves, 0.1 mm grid), batch mode, best of $runs wall clock (CPU s of that run)"
echo "  reference loop (one thread, vectorised)  $(printf '%7d' "$ref") ms"
for s in "${settings[@]}"; do
  use_setting "$s"
  echo "$name"
  engines
  if [ "$kind" = hit ]; then
    # Under the default settings its first alarm ends the run.
    checks=""
    for engine in -X6 -X6f; do
      for t in NO 8; do
        write_ini "$t"
        rm -f veskal.log
        "$exe" -I veskal.ini "$engine" "$box" '-P(0.1,1.0)' "$nc" > /dev/null 2>&1 || true
        echo "    default settings, $engine, threadnc $t: $(alarms)"
      done
    done
  fi
done

if [ "$pitches" -eq 1 ]; then
  pitch_table
  for s in "${settings[@]:1}"; do
    use_setting "$s"
    for engine in -X6 -X6f; do
      [ "$engine" = -X6 ] && ename="normal" || ename="fast"
      echo "$ename engine ($engine) by grid pitch, $name"
      for p in 0.5 0.25 0.1 0.05; do
        read -r none ncpu eight cpu <<< "$(best_pair "$engine" "$p")"
        awk -v p="$p" -v a="$none" -v b="$eight" -v c="$cpu" -v d="$ncpu" \
          'BEGIN { printf "  %-5s mm: no workers %6d ms (%.2f CPU s), 8 bands %6d ms (%.2fx, %.2f CPU s)\n", p, a, d, b, a / b, c }'
      done
    done
  done
fi

# A job of 10 moves on the example's block: what a short batch run costs.
use_setting "${settings[1]}"
write_ini NO
printf 'G21 G90 G17\nT1 M6\nS3000 M3\nG0 X10. Y10. Z5.\nG1 Z-1. F500.\nX20.\nY20.\nX10.\nY10.\nX30. Y30.\nX40.\nY40.\nX50.\nY50.\nG0 Z5.\nM30\n' > ten.nc
runs=10
read -r ms _ <<< "$(best_ms -I veskal.ini -X6 '-D(80,60,0,0,0,-20)' ten.nc)"
echo "job of 10 moves (-X6), best of $runs: $ms ms"
