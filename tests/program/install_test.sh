#!/usr/bin/env bash
# The install into a fresh prefix: the program, its desktop module and its data
# in PREFIX/lib/veskal, the link in PREFIX/bin, the desktop entry and the icon;
# then the installed program, started through the link from a folder that holds
# only the example's job, finds its data beside itself and runs the example
# unattended. F1 and Help > Help on its desktop open the installed help.
#   install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR XVFB_RUN
set -uo pipefail
cmake="$1"
build="$2"
examples="$3"
xvfb="$4"
fail=0
prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"' EXIT
failed() { echo "FAIL: $*"; fail=1; }

if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/install.txt" 2>&1; then
  cat "$work/install.txt"
  failed "cmake --install"
fi
home="$prefix/lib/veskal"
for f in veskal veskal_desktop.so veskal.mes HELP/index.htm samples/sample_simulator.so \
         aircut1.wav cutting1.wav grinder1.wav grinder2.wav grindoff.wav hake.wav hera1.wav hera2.wav \
         heraoku.wav kanoku.wav paper.wav paperoku.wav pi.wav pokin.wav toolchg.wav press.wav touch.wav \
         welding.wav weldoku.wav workset.wav; do
  [ -s "$home/$f" ] || failed "$home/$f missing"
done
[ -x "$home/veskal" ] || failed "the program is not executable"
for f in share/applications/veskal.desktop share/icons/hicolor/scalable/apps/veskal.svg; do
  [ -s "$prefix/$f" ] || failed "$prefix/$f missing"
done
[ -L "$prefix/bin/veskal" ] || failed "$prefix/bin/veskal is no link"
[ "$(readlink -f "$prefix/bin/veskal")" = "$(readlink -f "$home/veskal")" ] || failed "the link points elsewhere"
entry="$prefix/share/applications/veskal.desktop"
for line in 'Type=Application' 'Exec=veskal %f' 'Icon=veskal'; do
  grep -qx "$line" "$entry" || failed "the desktop entry lacks $line"
done

# The job without the message file: the one beside the installed program makes the log English.
cp "$examples"/* "$work"/
rm -f "$work/veskal.mes"
cd "$work"
export PATH="$prefix/bin:$PATH"
box='-D(80,60,0,0,0,-20)'
timeout 300 veskal -I veskal.ini -V6 "$box" pocket.nc || failed "-V6 ended with $?"
grep -q '^Machining time' pocket_verify.txt 2>/dev/null || failed "no verification report"
timeout 300 veskal -I veskal.ini -X6 "$box" pocket.nc -O pocket_cut.dmf || failed "-X6 ended with $?"
[ -s pocket_cut.dmf ] || failed "no cut stock saved"
# A missing program is told in the log, in English.
timeout 300 veskal -I veskal.ini -X6 "$box" missing.nc
grep -q ' - The NC data does not exist.' veskal.log || failed "the log is not English: $(cat veskal.log)"

# F1 and Help > Help ask the shell to open the installed help (xdg-open here records it).
mkdir -p "$work/shell"
printf '#!/bin/sh\necho "$1" >> "%s/opened.txt"\n' "$work" > "$work/shell/xdg-open"
chmod +x "$work/shell/xdg-open"
if command -v xdotool > /dev/null; then
  PATH="$work/shell:$PATH" "$xvfb" -a -s "-screen 0 1280x1024x24" bash -c '
    veskal -I veskal.ini "-D(80,60,0,0,0,-20)" pocket.nc > desktop.txt 2>&1 &
    pid=$!
    for i in $(seq 100); do
      w=$(xdotool search --onlyvisible --name "pocket.nc" 2>/dev/null | head -1)
      [ -n "$w" ] && break
      sleep 0.1
    done
    if [ -n "$w" ]; then
      xdotool mousemove --window "$w" 300 300 click 1
      sleep 0.5
      xdotool key F1
      for i in $(seq 50); do [ -s opened.txt ] && break; sleep 0.1; done
      xdotool key alt+h
      sleep 0.5
      xdotool key h
      for i in $(seq 50); do [ "$(wc -l < opened.txt)" -ge 2 ] && break; sleep 0.1; done
    fi
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    true'
  for n in 1 2; do
    opened="$(sed -n ${n}p opened.txt 2>/dev/null)"
    if [ ! -s "$opened" ] || [ "$(readlink -f "$opened")" != "$(readlink -f "$home/HELP/index.htm")" ]; then
      failed "$([ $n = 1 ] && echo F1 || echo 'Help > Help') opened \"$opened\", not the installed help ($(head -3 desktop.txt 2>/dev/null))"
    fi
  done
fi
[ "$fail" -eq 0 ] && echo "passed"
exit "$fail"
