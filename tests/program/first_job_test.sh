#!/usr/bin/env bash
# The help's "Your first job" as a user follows it: the CAM program of the
# examples with the ready controller for such posts, a machine that waits for
# M6, the page's tool table, then the report and the cut. Each section must be
# cut with its own tool, nothing may be found in the clean program, and the
# holder of a tool set too short must be found at the drilling cycle.
#   first_job_test.sh PROGRAM EXAMPLES HELP
set -uo pipefail
exe="$(realpath "$1")"
examples="$(realpath "$2")"
help="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
failed() { echo "FAIL: $*"; fail=1; }
cd "$work"
cp "$examples"/veskal.ini "$examples"/vmc.mtl "$examples"/cam_post.ctl "$examples"/verify_form.def \
   "$examples"/bracket.nc .
sed -i 's/^CONTROLLER_TABLE = "iso.ctl"/CONTROLLER_TABLE = "cam_post.ctl"/' veskal.ini
printf 'HEIGHT CHECK=YES\nARBOR CHECK=YES\n' >> veskal.ini
sed -i 's/^ATC TYPE = DIRECT/ATC TYPE = WAIT/' vmc.mtl
grep -q '^CONTROLLER_TABLE = "cam_post.ctl"' veskal.ini || failed "the page's edit of veskal.ini did not apply"
grep -q '^ATC TYPE = WAIT' vmc.mtl || failed "the page's edit of vmc.mtl did not apply"
# The tool table as the page gives it.
awk '/Write <code>tools.ttl<\/code>:/ { found = 1; next }
     found && /<pre>/ { sub(/.*<pre>/, ""); body = 1 }
     body { if (/<\/pre>/) { sub(/<\/pre>.*/, ""); print; exit } print }' "$help/first-job.htm" \
  | sed 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&amp;/\&/g' > tools.ttl
grep -q '^MAGAZINE 3 ' tools.ttl || failed "no tool table found in the page: $(cat tools.ttl)"

# The report: the three sections with their own pots, in order, and the
# program's heights read as millimetres.
"$exe" -V6 bracket.nc
rc=$?
[ "$rc" -eq 0 ] || failed "the report ended with $rc"
[ -s bracket_verify.txt ] || failed "no report"
uses="$(grep -E '^ +[0-9]+ \| T' bracket_verify.txt | awk '{print $3}' | paste -sd' ')"
[ "$uses" = "T01 T02 T03" ] || failed "the tool uses are '$uses', not T01 T02 T03"
grep -q 'Z   -14.000 ..    15.000' bracket_verify.txt || failed "the moves' Z extent is not -14 .. 15: $(grep -A2 'all moves' bracket_verify.txt)"
# Nothing found: no log, or at most warnings in it.
if [ -e veskal.log ] && grep -v 'Warning' veskal.log | grep -q ') - '; then
  failed "the report found something: $(cat veskal.log)"
fi

# A whole number without a decimal point is millimetres with the ready controller.
sed 's/^G43 Z15\. H1$/G43 Z15 H1/' bracket.nc > whole.nc
grep -q '^G43 Z15 H1$' whole.nc || failed "the program has no 'G43 Z15. H1' line to change"
"$exe" -V6 whole.nc
grep -q 'Z   -14.000 ..    15.000' whole_verify.txt || failed "Z15 without a point is not 15 mm: $(grep -A2 'all moves' whole_verify.txt)"

# The cut: a record of the program's path with no alarm after it.
"$exe" -X6 '-D(100,60,0,0,0,-20)' bracket.nc -O bracket_cut.stl
rc=$?
[ "$rc" -eq 0 ] || failed "the cut ended with $rc"
[ -s bracket_cut.stl ] || failed "no cut stock"
line="$(grep -v '^$' veskal.log | grep -v 'Warning' | tail -1)"
case "$line" in
  *"/bracket.nc") ;;
  *) failed "the clean cut's log line is '$line'" ;;
esac

# The drill stuck out 12 mm: its holder reaches the block at the drilling cycle.
sed -i 's/^LENGTH 60$/LENGTH 12/' tools.ttl
"$exe" -X6 '-D(100,60,0,0,0,-20)' bracket.nc -O bracket_cut.stl
line="$(grep -v '^$' veskal.log | grep -v 'Warning' | tail -1)"
case "$line" in
  *"/bracket.nc(58) - Arbor interfered.") ;;
  *) failed "a holder in the stock gives '$line'" ;;
esac

# The example's own controller, which expects "%" lines, refuses the program.
"$exe" -V6 -C "$examples"/iso.ctl bracket.nc
line="$(grep -v '^$' veskal.log | tail -1)"
case "$line" in
  *"Start Code(%) is Not Found !") ;;
  *) failed "a program without % under EOR = % gives '$line'" ;;
esac

[ "$fail" -eq 0 ] && echo "passed"
exit "$fail"
