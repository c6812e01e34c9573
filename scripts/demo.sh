#!/usr/bin/env bash
# Runs the bundled example unattended and leaves its results in out/: a
# verification report of the NC program, then a normal run that saves the cut
# stock as a DMF file (and as an STL file where the mesh export is built).
# Exits with the program's exit code.
set -uo pipefail
exe="$(realpath "$1")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/out"

rm -rf "$out"
mkdir -p "$out"
cp "$root"/examples/* "$out"/
cd "$out"

# The block of the example: second corner, then first corner (80 x 60 x 20, top at Z0).
box='-D(80,60,0,0,0,-20)'
code=0
run() {
  # Shown as it would be typed: the box quoted for the shell.
  local shown="veskal" a
  for a in "$@"; do
    case "$a" in *[\(\)\ ]*) shown+=" '$a'" ;; *) shown+=" $a" ;; esac
  done
  echo "$shown"
  timeout 600 "$exe" "$@"
  local rc=$?
  if [ "$rc" -eq 124 ]; then echo "veskal did not end within 600 s"; fi
  if [ "$code" -eq 0 ]; then code=$rc; fi
}

# -V6: the verification report, in batch mode, not opened.
run -I veskal.ini -V6 "$box" pocket.nc
# -X6: the normal run in batch mode; the cut stock is saved, the program ends.
run -I veskal.ini -X6 "$box" pocket.nc -O pocket_cut.dmf
run -I veskal.ini -X6 "$box" pocket.nc -O pocket_cut.stl

echo
echo "Results in $out:"
describe() {
  case "$1" in
    *_verify.txt) echo "the verification report" ;;
    *.dmf) echo "the cut stock, height grid" ;;
    *.stl) echo "the cut stock, triangle mesh" ;;
    veskal.log) echo "the batch log: one record per run, with its alarms" ;;
  esac
}
found=0
for f in *; do
  [ -e "$root/examples/$f" ] && continue
  printf '  %-18s %s\n' "$f" "$(describe "$f")"
  found=1
done
[ "$found" -eq 0 ] && echo "  (none)"
[ -e pocket_cut.dmf ] || echo "No cut stock was saved (see veskal.log)."
if [ -s veskal.log ]; then
  echo "veskal.log:"
  sed 's/^/  /' veskal.log | grep -v '^  $'
  grep -q ') - ' veskal.log || echo "  (no alarms)"
fi

# The report is named after the NC program (NAMING MODE(VERIFY)=AUTO) and
# laid out by the example's verify_form.def.
report=pocket_verify.txt
time_line=""
[ -e "$report" ] && time_line="$(grep -m1 -E '^Machining time' "$report")"
if [ -n "$time_line" ]; then
  echo "$time_line  (from $report)"
else
  echo "Machining time: not known, no verification report was written."
fi
exit "$code"
