#!/usr/bin/env bash
# Takes the main-window picture of the help (data/help/main-window.png): the
# example job in English after a cut-and-show run (F5), with the command bar,
# on a virtual X server with a window manager, so that it looks as a person
# sees it. Needs Xvfb, openbox, xdotool and ImageMagick's import/convert.
#   scripts/help-screenshot.sh [PROGRAM] [DISPLAY]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="$(realpath "${1:-$root/build/release/veskal}")"
display="${2:-:97}"
out="$root/data/help/main-window.png"
# A fixed folder, as the picture shows the NC program's path.
work=/tmp/veskal-example
rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
openbox > /dev/null 2>&1 &
pids+=($!)
sleep 1

cp "$root"/examples/* "$work"/
cd "$work"
"$exe" -I veskal.ini '-D(80,60,0,0,0,-20)' '-(40,40,900,680)' pocket.nc > program.txt 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --name 'pocket.nc' 2> /dev/null | head -1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the main window did not open: $(cat program.txt)"; exit 1; }
sleep 1
# The keys go to the view once the pointer has been in it.
xdotool mousemove --window "$window" 500 400 click 1
sleep 0.5
xdotool key F5
sleep 6
# The command bar, from the Display menu.
xdotool key alt+d
sleep 0.5
xdotool key m
sleep 1.5
xdotool mousemove 1270 1010
sleep 0.5
import -window root "$work/screen.png"
# The main window and the bar beside it, with the window manager's frames.
convert "$work/screen.png" -crop 1000x760+0+0 +repage -trim -bordercolor black -border 4 -strip "$out"
echo "wrote $out"
