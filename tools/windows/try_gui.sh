#!/usr/bin/env bash
# Tries the Windows build of the configurator as a user would, under Wine on an
# Xvfb display: the program folder is unpacked from the zip that
# `tools/windows/build.sh --gui` makes, the program started, and its windows
# driven with xdotool (mouse clicks at the windows' fixed layout, typed keys).
# The same steps run against the Linux program beside it, whose files the
# Windows one must match byte for byte. The site window is opened by its
# shortcut and the configuration renamed from its table, and back. Screenshots of
# the main window, the parameters window and the site window go to
# build-windows/screenshots/, with --screenshots to docs/screenshots/windows/
# (docs/windows.md and the README show those).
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
source tools/gui_steps.sh
[ -f "$out/$package.zip" ] || { echo "no $out/$package.zip: run tools/windows/build.sh --gui first" >&2; exit 2; }
tools/deps.sh windows-gui

name="Halle ü Ω"  # beyond Windows' ANSI code page: the folder name must go through the wide calls

start_wine_trial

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
make_wine_prefix
mkdir -p "$shots"
timeout 600 "$wine" "$win_dir/cx40215.exe" > "$work/windows.log" 2>&1 &
win_pid=$!

main=""
check "the main window appears with its caption" eval 'main="$(find_window "$main_title")"'
if [ -n "$main" ]; then
  check "New Configuration and the parameters window" new_and_parameters "$main" 1
  update_device "$main" "the update tool is started after the echo on 127.0.0.1" wait_for_file "$win_dir/started.log"
  # The tool is given a copy of the image named by its SHA-256, in a folder of this user's.
  sha="$(sha256sum "$win_dir/PROJECTS/$name/bin/bank.bin" | cut -d' ' -f1)"
  check "the parameter file names the image's copy with backslashes" \
    grep -qE "<Ope_FileName>[A-Za-z]:\\\\([^<]*\\\\)?$sha\.bin</Ope_FileName>" "$win_dir/Ethernet_Update.xml"
  check "Ctrl+T opens the site window, which lists the configuration and renames it by F2, and back" \
    site_window "$main" "$win_dir"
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
# The site window's layout (its columns' widths follow each system's fonts) is left out of the comparison.
without_site_layout() { sed 's|<lastsite>.*</lastsite>||' "$1"; }
check "Tessel.xml identical to the Linux program's, but for the site window's layout" \
  cmp -s <(without_site_layout "$win_dir/Tessel.xml") <(without_site_layout "$linux_dir/Tessel.xml")
if [ -n "${WINDOWS_STAGE_START:-}" ]; then echo "Windows stages: $(( $(date +%s) - WINDOWS_STAGE_START )) s"; fi
if [ "$failures" -ne 0 ]; then
  echo "-- Windows program's output:"; tail -20 "$work/windows.log"
  echo "-- Linux program's output:"; tail -20 "$work/linux.log"
  ls -laR "$work" | head -60
fi
# The closing line: the checks of the windows for Windows.
echo "GUI: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
