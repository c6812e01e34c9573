#!/usr/bin/env bash
# The install into a fresh prefix: the program, its desktop module and its data
# in PREFIX/lib/veskal, the link in PREFIX/bin, the desktop entry and the icon;
# then the installed program, started through the link from a folder that holds
# only the example's job, finds its data beside itself and runs the example
# unattended. F1, Help > Help and Help > Go to Home Page on its desktop open the
# installed help. The desktop entry's command, started as a desktop starts it
# in an account with an empty home, opens the program on the example job in
# ~/veskal with no box, and opens it there again later, the user's settings kept.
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
for f in veskal veskal_desktop.so veskal.mes HELP/index.htm HELP/reference.htm HELP/first-job.htm HELP/help.css \
         samples/sample_simulator.so veskal-start example/cam_post.ctl example/bracket.nc \
         example/veskal.ini example/tools.ttl example/iso.ctl example/vmc.mtl example/pocket.nc \
         aircut1.wav cutting1.wav grinder1.wav grinder2.wav grindoff.wav hake.wav hera1.wav hera2.wav \
         heraoku.wav kanoku.wav paper.wav paperoku.wav pi.wav pokin.wav toolchg.wav press.wav touch.wav \
         welding.wav weldoku.wav workset.wav; do
  [ -s "$home/$f" ] || failed "$home/$f missing"
done
[ -x "$home/veskal" ] || failed "the program is not executable"
[ -x "$home/veskal-start" ] || failed "the desktop entry's start is not executable"
for f in share/applications/veskal.desktop share/icons/hicolor/scalable/apps/veskal.svg; do
  [ -s "$prefix/$f" ] || failed "$prefix/$f missing"
done
[ -L "$prefix/bin/veskal" ] || failed "$prefix/bin/veskal is no link"
[ "$(readlink -f "$prefix/bin/veskal")" = "$(readlink -f "$home/veskal")" ] || failed "the link points elsewhere"
entry="$prefix/share/applications/veskal.desktop"
for line in 'Type=Application' "Exec=\"$home/veskal-start\" %f" 'Icon=veskal'; do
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

# The entry's start script, beside a stand-in program that notes where and with
# what it was started: the first start copies the example job into ~/veskal and
# opens it; a start with a file opens that file there and becomes the job a
# later start opens again; a job whose file is gone gives way to the example's.
stand="$work/stand-in"
mkdir -p "$stand/home"
cp "$home/veskal-start" "$stand/"
cp -r "$home/example" "$stand/"
printf '#!/bin/sh\n{ pwd; printf "%%s\\n" "$@"; } > "$HOME/started.txt"\n' > "$stand/veskal"
chmod +x "$stand/veskal"
started() { HOME="$stand/home" XDG_CONFIG_HOME= "$stand/veskal-start" "$@" && tr '\n' ' ' < "$stand/home/started.txt"; }
job="$stand/home/veskal -I veskal.ini -D(80,60,0,0,0,-20) pocket.nc "
[ "$(started)" = "$job" ] || failed "the first start opened: $(started)"
cmp -s "$stand/home/veskal/pocket.nc" "$home/example/pocket.nc" || failed "no example job copied into ~/veskal"
echo "; mine" >> "$stand/home/veskal/veskal.ini"
touch "$stand/part.nc"
[ "$(started "$stand/part.nc")" = "$stand/home/veskal $stand/part.nc " ] || failed "a file opened as: $(started "$stand/part.nc")"
[ "$(started)" = "$stand/home/veskal $stand/part.nc " ] || failed "the later start opened: $(started)"
rm "$stand/part.nc"
[ "$(started)" = "$job" ] || failed "with the last job's file gone the start opened: $(started)"
grep -q '^; mine' "$stand/home/veskal/veskal.ini" || failed "a later start overwrote the user's settings"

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
      xdotool key alt+h
      sleep 0.5
      xdotool key g
      for i in $(seq 50); do [ "$(wc -l < opened.txt)" -ge 3 ] && break; sleep 0.1; done
    fi
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    true'
  for n in 1 2 3; do
    opened="$(sed -n ${n}p opened.txt 2>/dev/null)"
    if [ ! -s "$opened" ] || [ "$(readlink -f "$opened")" != "$(readlink -f "$home/HELP/index.htm")" ]; then
      what="$(echo 'F1|Help > Help|Help > Go to Home Page' | cut -d'|' -f$n)"
      failed "$what opened \"$opened\", not the installed help ($(head -3 desktop.txt 2>/dev/null))"
    fi
  done

  # The entry's command as a desktop starts it: in the home folder of an
  # account that has nothing yet, without PREFIX/bin on the PATH. What it
  # shows: the main window on the example's NC program, and no other window
  # (a box). A second start opens the job again and keeps what the user changed.
  fresh="$work/fresh-home"
  mkdir -p "$fresh"
  command="$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %f$//; s/^"\(.*\)"$/\1/')"
  for start in first second; do
    HOME="$fresh" PATH=/usr/bin:/bin "$xvfb" -a -s "-screen 0 1280x1024x24" env -u XDG_CONFIG_HOME bash -c '
      cd "$HOME"
      "$1" > "$HOME/start.txt" 2>&1 &
      pid=$!
      for i in $(seq 150); do
        w=$(xdotool search --onlyvisible --name "pocket.nc" 2>/dev/null | head -1)
        [ -n "$w" ] && break
        sleep 0.1
      done
      sleep 1
      for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do xdotool getwindowname $w; done > "$HOME/windows.txt"
      kill $pid 2>/dev/null
      wait $pid 2>/dev/null
      true' entry-start "$command"
    if ! grep -q ' - pocket.nc(' "$fresh/windows.txt" 2>/dev/null; then
      failed "the $start start from the entry opened no job: $(cat "$fresh/windows.txt" "$fresh/start.txt" 2>/dev/null)"
    elif [ "$(wc -l < "$fresh/windows.txt")" -ne 1 ]; then
      failed "the $start start from the entry showed more than its window: $(cat "$fresh/windows.txt")"
    fi
    [ -f "$fresh/veskal/veskal.ini" ] || failed "the $start start made no job folder ~/veskal"
    [ "$start" = first ] && echo "; the user's own line" >> "$fresh/veskal/veskal.ini"
  done
  grep -q "^; the user's own line" "$fresh/veskal/veskal.ini" || failed "the second start overwrote the user's settings"
fi
[ "$fail" -eq 0 ] && echo "passed"
exit "$fail"
