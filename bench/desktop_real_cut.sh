#!/usr/bin/env bash
# The real cut of the wavy finishing job (bench/wavy_batch.sh's program and
# tool) on the desktop, the run a person watches, against the same job in
# batch mode. The desktop run is the command line's real-cut form: veskal -X2
# opens the window on the stock and the program, starts the real cut itself
# and, once it has ended, saves the stock (-O); the figure is the time to that
# file less the time of the same start with a program that cuts nothing
# (window, stock, first paint and save), so it is the run alone. Each figure
# is the best of 3 wall-clock runs.
#
#   bench/desktop_real_cut.sh [build dir, default build/bench] [pitch ...]
#
# Pitches default to 0.25 mm. Without DISPLAY the script runs itself under
# xvfb-run. The program is generated as for wavy_batch.sh, or taken from
# VESKAL_WAVY_NC.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "${BASH_SOURCE[0]}" "$@"
fi
build="$root/build/bench"
pitches=()
for a in "$@"; do
  if [[ "$a" =~ ^[0-9.]+$ ]]; then pitches+=("$a"); else build="$(realpath "$a")"; fi
done
[ ${#pitches[@]} -gt 0 ] || pitches=(0.25)
exe="$build/veskal"
[ -x "$exe" ] || { echo "missing $exe" >&2; exit 1; }
[ -f "$build/veskal_desktop.so" ] || { echo "missing $build/veskal_desktop.so" >&2; exit 1; }
runs=3

# The generator lies in the shared folder beside the main checkout, or two up
# from a worktree; its output is kept in the temporary folder per version.
nc="${VESKAL_WAVY_NC:-}"
if [ -z "$nc" ] || [ ! -f "$nc" ]; then
  gen=""
  for g in "$root"/../shared/bench/gen-wavy-finish.py "$root"/../../shared/bench/gen-wavy-finish.py; do
    if [ -z "$gen" ] && [ -f "$g" ]; then gen="$g"; fi
  done
  [ -n "$gen" ] || { echo "gen-wavy-finish.py not found; set VESKAL_WAVY_NC" >&2; exit 1; }
  nc="${TMPDIR:-/tmp}/veskal_wavy_$(md5sum "$gen" | cut -c1-12).nc"
  [ -s "$nc" ] || python3 "$gen" "$nc" > /dev/null
fi

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
grep -v -e '^EOR' -e '^RUN TYPE' "$root/examples/iso.ctl" > iso.ctl
cp "$root/examples/vmc.mtl" vmc.mtl
cp "$root/examples/veskal.mes" veskal.mes
printf 'MAGAZINE 1 BALL 6, 30 "BALL R3"\nLENGTH 60\n' > tools.ttl
printf '[Table]\nTOOL_TABLE = "tools.ttl"\nCONTROLLER_TABLE = "iso.ctl"\nMACHINE_TABLE = "vmc.mtl"\n\n' > veskal.ini
printf '[Define]\nMAX MAGAZINE=20\nARBOR CHECK=NO\nSOUND=OFF\nthreadnc=NO\nTOOL DISPLAY=ON\n' >> veskal.ini
printf 'G21 G90 G17\nT1 M6\nG0 X0. Y0. Z5.\nM30\n' > nothing.nc
box='-D(100,100,0,0,0,-10)'

now_ns() { date +%s%N; }
# Milliseconds from the start of veskal -X2 to its saved stock (the run's end).
desktop_ms() {  # pitch, program
  rm -f out.dmf
  local start end
  start=$(now_ns)
  "$exe" -I veskal.ini -X2 "$box" "-P($1,1.0)" "$2" -O out.dmf > desktop.out 2>&1 &
  pid=$!
  while [ ! -s out.dmf ]; do
    kill -0 "$pid" 2> /dev/null || { echo "veskal ended before saving: $(cat desktop.out)" >&2; exit 1; }
    sleep 0.01
  done
  end=$(now_ns)
  # The save is complete when the window takes messages again.
  sleep 0.3
  kill "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  pid=""
  echo $(((end - start) / 1000000))
}
batch_ms() {  # pitch
  local start end
  start=$(now_ns)
  "$exe" -I veskal.ini -X6 "$box" "-P($1,1.0)" "$nc" > /dev/null 2>&1 || true
  end=$(now_ns)
  echo $(((end - start) / 1000000))
}
best() {  # command and arguments; prints the smallest of $runs results
  local b="" k v
  for ((k = 0; k < runs; ++k)); do
    v=$("$@")
    if [ -z "$b" ] || [ "$v" -lt "$b" ]; then b=$v; fi
  done
  echo "$b"
}

echo "wavy finishing job, real cut on the desktop (veskal -X2, tool shown) against batch (-X6), best of $runs"
for p in "${pitches[@]}"; do
  base=$(best desktop_ms "$p" nothing.nc)
  whole=$(best desktop_ms "$p" "$nc")
  batch=$(best batch_ms "$p")
  run=$((whole - base))
  awk -v p="$p" -v w="$whole" -v b="$base" -v r="$run" -v x="$batch" 'BEGIN {
    printf "  %-5s mm: desktop real cut %6d ms (start to save %d ms, of which start and save %d ms)\n", p, r, w, b
    printf "            batch %6d ms; desktop / batch %.1fx\n", x, r / x }'
done
