#!/usr/bin/env bash
# The install into a fresh prefix: the program, its desktop module and its data
# in PREFIX/lib/veskal, the link in PREFIX/bin, the desktop entry and the icon;
# then the installed program, started through the link from a folder that holds
# only the example's job, finds its data beside itself and runs the example
# unattended. F1, Help > Help and Help > Go to Home Page on its desktop open the
# installed help. The desktop entry's command, started as a desktop starts it
# in an account with an empty home, opens the program on the example job in
# ~/veskal with no box, and opens it there again later, the user's settings kept;
# given a file, it opens it in its own folder with that folder's definition
# files, and a later start opens the job the session ended on. The entry names
# the NC programs' types, which the installed MIME package gives *.tap and *.eia.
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
for line in 'Type=Application' "Exec=\"$home/veskal-start\" %f" 'Icon=veskal' \
            'MimeType=text/x-nc-program;application/x-netcdf;application/x-neo-geo-pocket-color-rom;text/x-gcode;text/x.gcode;'; do
  grep -qx "$line" "$entry" || failed "the desktop entry lacks $line"
done
[ -s "$prefix/share/mime/packages/veskal-nc.xml" ] || failed "no MIME package for the NC programs"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$entry" > "$work/validate.txt" 2>&1 || failed "the desktop entry is not valid: $(cat "$work/validate.txt")"
fi
# A file manager's view of an NC program by a suffix the shared database lacks,
# and the program it offers (the prefix's databases were built by the install).
if command -v gio > /dev/null && command -v update-mime-database > /dev/null; then
  printf 'G0 X0\r\n' > "$work/part.tap"
  type="$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type "$work/part.tap" 2> /dev/null |
          sed -n 's/.*standard::content-type: //p')"
  [ "$type" = text/x-nc-program ] || failed "a .tap file is typed \"$type\", not text/x-nc-program"
  rm -f "$work/part.tap"
  if command -v update-desktop-database > /dev/null; then
    offered="$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio mime text/x-nc-program 2>&1)"
    case "$offered" in
      *veskal.desktop*) ;;
      *) failed "no program is offered for text/x-nc-program: $offered" ;;
    esac
  fi
fi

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
# opens it; a file opens in its own folder, with the folder's settings when it
# has them, else the example's settings and, kind by kind, the folder's own
# definition files or the example's; a start without files opens the job the
# program last ended on (the stand-in ends on the job RESULT names), or the one
# last opened; a job whose file is gone gives way to the example's.
stand="$work/stand-in"
mkdir -p "$stand/home" "$stand/shop" "$stand/own"
cp "$home/veskal-start" "$stand/"
cp -r "$home/example" "$stand/"
cat > "$stand/veskal" << 'END'
#!/bin/sh
{ pwd; printf '%s\n' "$@"; } > "$HOME/started.txt"
[ "$VESKAL_JOB_FILE" = "$HOME/.config/veskal/last-job" ] || echo "VESKAL_JOB_FILE is $VESKAL_JOB_FILE" >> "$HOME/started.txt"
[ -z "$RESULT" ] || printf '%s\n' "$RESULT" | tr ' ' '\n' > "$VESKAL_JOB_FILE"
END
chmod +x "$stand/veskal"
started() { HOME="$stand/home" XDG_CONFIG_HOME= "$stand/veskal-start" "$@" && tr '\n' ' ' < "$stand/home/started.txt"; }
job="$stand/home/veskal -I veskal.ini -D(80,60,0,0,0,-20) pocket.nc "
[ "$(started)" = "$job" ] || failed "the first start opened: $(started)"
cmp -s "$stand/home/veskal/pocket.nc" "$home/example/pocket.nc" || failed "no example job copied into ~/veskal"
echo "; mine" >> "$stand/home/veskal/veskal.ini"
touch "$stand/shop/part.nc" "$stand/shop/mine.ttl" "$stand/shop/shop.CTL" "$stand/own/veskal.ini" "$stand/own/x.nc"
shop="$stand/shop -I $stand/home/veskal/veskal.ini -T $stand/shop/mine.ttl -C $stand/shop/shop.CTL"
shop="$shop -M $stand/home/veskal/vmc.mtl $stand/shop/part.nc "
[ "$(started "$stand/shop/part.nc")" = "$shop" ] || failed "a file in a folder without settings opened as: $(started "$stand/shop/part.nc")"
[ "$(cd "$stand/shop" && started part.nc)" = "$shop" ] ||
  failed "a file named in its folder opened as: $(cd "$stand/shop" && started part.nc)"
# A folder with none of its own: the files the example's settings name (not
# the example's other controller, first by name).
mkdir -p "$stand/bare"
touch "$stand/bare/y.nc"
ex="$stand/home/veskal"
bare="$stand/bare -I $ex/veskal.ini -T $ex/tools.ttl -C $ex/iso.ctl -M $ex/vmc.mtl $stand/bare/y.nc "
[ "$(started "$stand/bare/y.nc")" = "$bare" ] || failed "a file in a folder of its own opened as: $(started "$stand/bare/y.nc")"
own="$stand/own $stand/own/x.nc "
[ "$(started "$stand/own/x.nc")" = "$own" ] || failed "a file in a folder with settings opened as: $(started "$stand/own/x.nc")"
[ "$(started)" = "$own" ] || failed "the later start opened: $(started)"
ended="$stand/shop -I $stand/own/veskal.ini $stand/shop/part.nc "
[ "$(RESULT="${ended% }" started "$stand/own/x.nc")" = "$own" ] || failed "the start before the session's end opened: $(started)"
[ "$(started)" = "$ended" ] || failed "the start after a session that ended on another job opened: $(started)"
rm "$stand/shop/part.nc"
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

  # A CAM program of the user's own, with CR LF line ends and no "%", handed
  # to the entry from a folder that holds its own tool table and controller
  # (no EOR) but no settings: the job is that folder, its files and the
  # example's machine, and the program asks only whether to fit a stock. In
  # the session the user switches to Cut Color and selects another program of
  # the folder, then ends it from the menu: the next start from the menu opens
  # that program, on its files, in Cut Color.
  shop="$work/shop"
  mkdir -p "$shop"
  printf '%s\r\n' 'O2000 (CAM PART)' 'G21 G17 G90 G54' 'G00 Z50.' 'T1 M06' 'S3000 M03' 'G00 X10. Y10.' 'Z2.' \
         'G01 Z-2. F200' 'X70. F800' 'Y50.' 'X10.' 'Y10.' 'G00 Z50.' 'M30' > "$shop/part.nc"
  sed 's/X70/X60/' "$shop/part.nc" > "$shop/other.nc"
  grep -v '^EOR' "$examples/iso.ctl" > "$shop/shop.ctl"
  printf 'MAGAZINE 1 FLAT 10, 25 "FLAT D10"\nLENGTH 45\n' > "$shop/mytools.ttl"
  HOME="$fresh" PATH=/usr/bin:/bin "$xvfb" -a -s "-screen 0 1280x1024x24" env -u XDG_CONFIG_HOME bash -c '
    windows() { for w in $(xdotool search --onlyvisible --pid $1 2>/dev/null); do xdotool getwindowname $w; done; }
    # Waits up to 15 s for a window of the process whose name holds the text.
    await() {
      for i in $(seq 150); do
        w=$(xdotool search --onlyvisible --pid $1 --name "$2" 2>/dev/null | head -1)
        [ -n "$w" ] && return 0
        sleep 0.1
      done
      return 1
    }
    cd "$HOME"
    "$1" "$2/part.nc" > "$HOME/shop-start.txt" 2>&1 &
    pid=$!
    await $pid "part[.]nc[(]" && sleep 1
    windows $pid > "$HOME/shop-asked.txt"
    xdotool key Return
    await $pid "Pen Color" && sleep 0.5
    windows $pid > "$HOME/shop-fitted.txt"
    xdotool key y
    await $pid "Cut Color"
    xdotool key alt+n
    sleep 0.5
    xdotool key s
    await $pid "NC DATA FILE" && sleep 1
    xdotool type "$2/other.nc"
    xdotool key Return
    await $pid "other[.]nc[(]" && sleep 0.5
    xdotool key alt+n
    sleep 0.5
    xdotool key x
    for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    "$1" > "$HOME/shop-start.txt" 2>&1 &
    pid=$!
    await $pid " - " && sleep 1
    windows $pid > "$HOME/shop-again.txt"
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    true' entry-start "$command" "$shop"
  asked="$(cat "$fresh/shop-asked.txt" 2>/dev/null)"
  case "$asked" in
    *" - part.nc(mytools,shop,vmc)"*VESKAL2000* | VESKAL2000*" - part.nc(mytools,shop,vmc)"*) ;;
    *) failed "the user's program opened as: $asked $(cat "$fresh/shop-start.txt")" ;;
  esac
  [ "$(wc -l < "$fresh/shop-asked.txt")" -eq 2 ] || failed "the user's program showed more than its question: $asked"
  grep -q ' - part.nc(mytools,shop,vmc) Pen Color' "$fresh/shop-fitted.txt" && [ "$(wc -l < "$fresh/shop-fitted.txt")" -eq 1 ] ||
    failed "no fitted stock without a box: $(cat "$fresh/shop-fitted.txt")"
  grep -q ' - other.nc(mytools,shop,vmc) Cut Color' "$fresh/shop-again.txt" &&
    grep -qx -- '-D(70,50,-2,10,10,-12)' "$fresh/.config/veskal/last-job" ||
    failed "the start after the session opened: $(cat "$fresh/shop-again.txt" "$fresh/shop-start.txt") on $(tr '\n' ' ' < "$fresh/.config/veskal/last-job")"
  grep -q '^COLOR MODE=CUT-DIRECTION' "$fresh/veskal/veskal.ini" || failed "the example's settings do not keep the colour mode"
  [ ! -e "$shop/veskal.ini" ] || failed "the session wrote settings into the user's folder"
fi
[ "$fail" -eq 0 ] && echo "passed"
exit "$fail"
