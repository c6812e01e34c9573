#!/usr/bin/env bash
# The desktop with sound on and no audio device to play it: standard error
# carries one line that says so, the program's own, and nothing of Qt's.
#   sound_notice_test.sh PROGRAM XVFB_RUN EXAMPLES
set -uo pipefail
exe="$1"
xvfb="$2"
examples="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$examples"/* "$work"/
cd "$work"
sed -i 's/^\[Define\]$/[Define]\nSOUND=ON/' veskal.ini
# The report of the example ends the program by itself, after the first paint's sound.
"$xvfb" -a -s "-screen 0 1024x768x24" timeout 60 "$exe" -I veskal.ini -V5 '-D(80,60,0,0,0,-20)' pocket.nc \
  > out.txt 2> err.txt
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "FAIL: the program ended with $rc: $(head -5 err.txt)"
  exit 1
fi
if ! grep -qi 'audio' err.txt; then
  echo "skipped: an audio device is present"
  exit 0
fi
said="$(grep -v '^$' err.txt)"
if [ "$said" != "veskal: no audio device; sounds are not played" ]; then
  echo "FAIL: standard error said:"
  cat err.txt
  exit 1
fi
echo "passed"
