#!/usr/bin/env bash
# Tries the Windows build of the configurator as a user would, under Wine on an
# Xvfb display: the program folder is unpacked from the zip that
# `tools/windows/build.sh --gui` makes, the program started, and its windows
# driven with xdotool (mouse clicks at the windows' fixed layout, typed keys).
# The same steps run against the Linux program beside it, whose files the
# Windows one must match byte for byte. Screenshots of the main window and the
# parameters window go to build-windows/screenshots/, with --screenshots to
# docs/screenshots/windows/ (the README shows those).
# Usage: tools/windows/try_gui.sh [--screenshots] [LINUX_PROGRAM]   (default build-test/cx40215)
set -euo pipefail
cd "$(dirname "$0")/../.."
shots="$PWD/build-windows/screenshots"
if [ "${1:-}" = "--screenshots" ]; then
  shots="$PWD/docs/screenshots/windows"
  shift
fi
linux_program="$(realpath "${1:-build-test/cx40215}")"
out="$PWD/build-windows"
source tools/windows/common.sh
[ -f "$out/$package.zip" ] || { echo "no $out/$package.zip: run tools/windows/build.sh --gui first" >&2; exit 2; }
tools/deps.sh windows-gui

name="Halle ü Ω"  # beyond Windows' ANSI code page: the folder name must go through the wide calls

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# Bounded waits: nothing here may hang the test run.
find_window() {  # title pattern (regular expression); prints the window id
  local id
  for _ in $(seq 150); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
    # A moment for the window to take the keyboard before anything is typed.
    [ -n "$id" ] && { sleep 0.5; echo "$id"; return 0; }
    sleep 0.2
  done
  echo "no window titled like '$1' appeared" >&2
  return 1
}
window_gone() {  # window id
  for _ in $(seq 100); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}
wait_for_file() {  # path
  for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.2; done
  return 1
}
# Clicks at a point of a window's client area: the layouts are fixed, so the
# points are those of the widgets' geometry in the sources. Wine adds no frame
# of its own without a window manager.
click() {  # window id, x, y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 80 "$1"; sleep 0.3; }
# Text beyond the keyboard's own keys is pasted, as a user pastes a name from a
# plan: Wine translates a key that xdotool maps on the fly to the first such
# character it saw, so typing "ü Ω" would give "ü ü".
paste_text() {
  printf "%s" "$1" | timeout 60 xclip -selection clipboard >/dev/null 2>&1 &
  for _ in $(seq 50); do
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ] && break
    sleep 0.1
  done
  keys ctrl+v
}
shoot() {  # window id, file
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/\1=/p')"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  sleep 1  # the first paint after a window appears
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1.png" 2>/dev/null && mv "$1.png" "$2"
}

prepare_folder() {  # folder
  mkdir -p "$1"
  # Settings chosen so that nothing leaves the machine: no version check, and
  # the update window's address is the loopback one.
  printf '%s' '<Conf_Settings><lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd><lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update></lastinternet></Conf_Settings>' > "$1/Tessel.xml"
}

# The steps a user takes, the same for both programs: New Configuration with a
# non-ASCII name, then the parameters window (IP 4th byte 20, DeviceNet node 7,
# the next baud rate, DALI-2 on) and OK.
main_title='^TarvexNet - Configurator CX40215 - DALI / DeviceNet Slave $'
new_and_parameters() {  # main window id, screenshots (0|1)
  local main="$1" dialog params
  click "$main" 165 130                          # New Configuration
  dialog="$(find_window '^Create New Configuration$')" || return 1
  paste_text "$name"
  keys Return
  window_gone "$dialog" || return 1
  click "$main" 165 174                          # Set Communication
  params="$(find_window '^Set Communication$')" || return 1
  click "$params" 252 384                        # Ethernet: the address's 4th byte
  keys ctrl+a
  type_text 20
  click "$params" 186 101                        # DeviceNet: node address
  keys ctrl+a
  type_text 7
  keys shift+Tab Down                            # the baud rate list, one down
  click "$params" 30 301                         # DALI-2
  [ "$2" = 0 ] || shoot "$params" "$shots/parameters-window.png"
  click "$params" 127 548                        # OK
  window_gone "$params" || return 1
  [ "$2" = 0 ] || shoot "$main" "$shots/main-window.png"  # with the new configuration open
}
ended() {  # pid
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}

echo "== the configurator for Windows under Wine, driven as a user would =="
win_dir="$work/windows/$package"
(cd "$work" && mkdir windows && cd windows && cmake -E tar xf "$out/$package.zip")
prepare_folder "$win_dir"
# Nothing but Windows' own libraries: no MinGW runtime or Qt library to install beside it.
only_system_libraries() {
  ! x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | grep -Ei '^(lib|qt)'
}
for program in cx40215.exe cx40215-cli.exe; do
  check "$program needs only Windows' own libraries" only_system_libraries "$win_dir/$program"
done
build_fake_update_tool "$win_dir/Ethernet_Update.exe"
[ -d "$WINEPREFIX" ] || env -u DISPLAY timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || true
mkdir -p "$shots"
timeout 600 "$wine" "$win_dir/cx40215.exe" > "$work/windows.log" 2>&1 &
win_pid=$!

main=""
check "the main window appears with its caption" eval 'main="$(find_window "$main_title")"'
if [ -n "$main" ]; then
  check "New Configuration and the parameters window" new_and_parameters "$main" 1
  # Update Device: the image is built, the update window opens with the loopback
  # address, the echo test runs and the stand-in tool is started.
  click "$main" 165 262
  if boot="$(find_window '^Update Device')"; then
    click "$boot" 343 210                        # Update
    check "the update tool is started after the echo on 127.0.0.1" wait_for_file "$win_dir/started.log"
    check "the parameter file names the image with backslashes" \
      grep -qF "<Ope_FileName>Z:$(printf '%s' "$win_dir/PROJECTS/$name/bin/bank.bin" | tr '/' '\\')</Ope_FileName>" \
      "$win_dir/Ethernet_Update.xml"
    keys Escape
    window_gone "$boot" || true
  else
    check "the update window opens" false
  fi
  click "$main" 657 33                           # Close
fi
check "Close ends the program" ended "$win_pid"

echo "== the Linux program, the same steps =="
linux_dir="$work/linux"
prepare_folder "$linux_dir"
cp "$linux_program" "$linux_dir/cx40215"
cp -r share/LANGUAGE "$linux_dir/LANGUAGE"
QT_QPA_PLATFORM=xcb timeout 300 "$linux_dir/cx40215" > "$work/linux.log" 2>&1 &
linux_pid=$!
if main="$(find_window "$main_title")" && new_and_parameters "$main" 0; then
  click "$main" 657 33
fi
ended "$linux_pid" || echo "  the Linux program did not end on Close"

check "New Configuration made the folder '$name'" test -d "$win_dir/PROJECTS/$name"
holds_the_edits() {  # ParGen.xml
  grep -q '<MTCPs_IP4>20</MTCPs_IP4>' "$1" && grep -q '<DNETS_ID_DEV>7</DNETS_ID_DEV>' "$1" &&
    grep -q '<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>' "$1"
}
check "ParGen.xml holds what was typed and clicked" holds_the_edits "$win_dir/PROJECTS/$name/ParGen.xml"
check "ParGen.xml identical to the Linux program's" \
  cmp -s "$win_dir/PROJECTS/$name/ParGen.xml" "$linux_dir/PROJECTS/$name/ParGen.xml"
check "closing wrote Tessel.xml with the configuration" grep -qF "<projectname>$name</projectname>" "$win_dir/Tessel.xml"
check "Tessel.xml identical to the Linux program's" cmp -s "$win_dir/Tessel.xml" "$linux_dir/Tessel.xml"
if [ -n "${WINDOWS_STAGE_START:-}" ]; then echo "Windows stages: $(( $(date +%s) - WINDOWS_STAGE_START )) s"; fi
if [ "$failures" -ne 0 ]; then
  echo "-- Windows program's output:"; tail -20 "$work/windows.log"
  echo "-- Linux program's output:"; tail -20 "$work/linux.log"
  ls -laR "$work" | head -60
fi
# The closing line: the checks of the windows for Windows.
echo "GUI: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
