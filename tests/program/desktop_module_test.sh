#!/usr/bin/env bash
# The program loads its desktop backend only when it opens the desktop: an
# unattended run needs none of the window libraries, the desktop still opens
# from the module beside the program, and without the module the program says
# so in one line and ends with code 1.
#   desktop_module_test.sh PROGRAM XVFB_RUN
set -uo pipefail
exe="$1"
xvfb="$2"
fail=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if readelf -d "$exe" | grep -q 'NEEDED.*libQt'; then
  echo "FAIL: the program itself needs Qt: $(readelf -d "$exe" | grep -o 'libQt[^]]*' | tr '\n' ' ')"
  fail=1
fi

# Still up after a few seconds: the desktop opened (it waits for the user).
cd "$work"
"$xvfb" -a -s "-screen 0 1024x768x24" timeout 6 "$exe" > out.txt 2>&1
rc=$?
if [ "$rc" -ne 124 ] || grep -q 'could not be loaded' out.txt; then
  echo "FAIL: the desktop did not stay open (exit $rc): $(head -3 out.txt)"
  fail=1
fi

cp "$exe" "$work/alone"
"$xvfb" -a -s "-screen 0 1024x768x24" timeout 6 "$work/alone" > out.txt 2>&1
rc=$?
if [ "$rc" -ne 1 ] || ! grep -q 'veskal: the desktop could not be loaded' out.txt; then
  echo "FAIL: without its module the program ended with $rc: $(head -3 out.txt)"
  fail=1
fi
[ "$fail" -eq 0 ] && echo "passed"
exit "$fail"
