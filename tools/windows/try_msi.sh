#!/usr/bin/env bash
# Tries the Windows installer under Wine as IT and a user would, after
# `tools/windows/build.sh --gui` (which builds the MSI): a silent per-machine
# install, the installed program started from its folder under Program Files
# and driven with xdotool (a new configuration, its parameters, an update with
# the stand-in tool an administrator put beside the program, Close), again with
# the program folder read-only, then a silent upgrade to a later version and a
# silent uninstall. The program folder must stay as installed, the user's
# folder (%LOCALAPPDATA%\CX40215) must hold the configuration, Tessel.xml and
# Ethernet_Update.xml, and neither upgrade nor uninstall may touch it.
# Closes with "MSI: N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh
source tools/gui_steps.sh
msi="$PWD/build-windows/$package.msi"
[ -f "$msi" ] || { echo "no $msi: run tools/windows/build.sh --gui first" >&2; exit 2; }
tools/deps.sh windows-gui

work="$(mktemp -d)"
shots="$work"
name="Anlage ü"
xvfb_pid=""
program_dir="$WINEPREFIX/drive_c/Program Files/CX40215"
locked=""
data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/CX40215"
cleanup() {
  [ -n "$locked" ] && chattr -R -i "$program_dir" 2>/dev/null; chmod -R u+w "$program_dir" 2>/dev/null || true
  rm -f "$program_dir/Ethernet_Update.exe"
  timeout 60 "$wine" msiexec /x "$(win_path "$work/upgrade.msi")" /qn >/dev/null 2>&1 || true
  timeout 60 "$wine" msiexec /x "$(win_path "$msi")" /qn >/dev/null 2>&1 || true
  end_wine_and_display
  rm -rf "$work" "$data"  # the trial user's data, which uninstalling rightly kept
}
win_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
trap cleanup EXIT
start_display "$work"
make_wine_prefix
rm -rf "$data"
tools/windows/msi.sh --version "$version.1" --out "$work/upgrade.msi" >/dev/null

echo "== the Windows installer under Wine =="
msiexec_ok() { timeout 300 "$wine" msiexec "$@" /qn > "$work/msiexec.log" 2>&1 && timeout 60 /usr/lib/wine/wineserver -w; }
check "msiexec /i ... /qn installs silently" msiexec_ok /i "$(win_path "$msi")"
installed_files() {
  for f in cx40215.exe cx40215-cli.exe cx40215.installed THIRD-PARTY-NOTICES LICENSE LANGUAGE/English.lng \
           translations/qtbase_de.qm; do
    [ -f "$program_dir/$f" ] || { echo "    missing: $f"; return 1; }
  done
  [ ! -e "$program_dir/PROJECTS" ] && [ ! -e "$program_dir/MASTER" ]
}
check "the program folder under Program Files holds the programs, the marker and the notices" installed_files
shortcut() { find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/CX40215 Configurator.lnk' | grep -q .; }
check "a Start-menu shortcut" shortcut
icon_and_version() {  # what Explorer shows of the program
  wrestool -l "$program_dir/cx40215.exe" | grep -q 'type=group_icon' &&
    wrestool -x --raw --type=version "$program_dir/cx40215.exe" | tr -d '\0' | grep -aqF "ProductVersion$version"
}
check "cx40215.exe carries its icon and its version" icon_and_version
uninstall_entry() {  # version
  timeout 60 "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s > "$work/reg.txt" 2>/dev/null
  tr -d '\r' < "$work/reg.txt" | grep -A30 'DisplayName.*CX40215 Configurator' | grep -q "DisplayVersion.*$1$" &&
    [ "$(tr -d '\r' < "$work/reg.txt" | grep -c 'DisplayName.*CX40215 Configurator')" -eq 1 ]
}
check "one uninstall entry, at version $version" uninstall_entry "$version"

# The stand-in update tool, as an administrator puts it beside the program.
build_fake_update_tool "$program_dir/Ethernet_Update.exe"
tree_state() { (cd "$1" && find . -type d | sort && find . -type f -exec sha256sum {} + | sort); }
tree_state "$program_dir" > "$work/program-before"
prepare_folder "$work/settings"
mkdir -p "$data"
cp "$work/settings/Tessel.xml" "$data/Tessel.xml"
put_firmware "$data"

cli_names_data() {
  timeout 60 "$wine" "$program_dir/cx40215-cli.exe" --version 2>/dev/null | tr -d '\r' |
    grep -qiF "data in \"C:\\users\\$(id -un)\\AppData\\Local\\CX40215\""
}
check "cx40215-cli.exe --version names the user's folder" cli_names_data

start_installed() {  # log
  timeout 300 "$wine" "$program_dir/cx40215.exe" > "$1" 2>&1 &
  gui=$!
}
start_installed "$work/gui1.log"
main=""
check "the installed program's main window appears" eval 'main="$(find_window "$main_title")"'
if [ -n "$main" ]; then
  check "New Configuration and the parameters window" new_and_parameters "$main" 0
  update_device "$main" "the administrator's update tool runs from the user's folder" wait_for_file "$data/started.log"
  click "$main" 657 33                           # Close
fi
check "Close ends the program" ended "$gui"
check "the configuration is in the user's folder" grep -q '<MTCPs_IP4>20</MTCPs_IP4>' "$data/PROJECTS/$name/ParGen.xml"
check "Ethernet_Update.xml is in the user's folder" grep -q '<IP_Address_Dev>127.0.0.1</IP_Address_Dev>' "$data/Ethernet_Update.xml"
check "Tessel.xml is in the user's folder" grep -qF "<projectname>$name</projectname>" "$data/Tessel.xml"
tree_state "$program_dir" > "$work/program-after"
check "nothing in the program folder changed" cmp -s "$work/program-before" "$work/program-after"

# Read-only for the user that owns the prefix: Wine applies the Unix rights,
# which root ignores, so root makes the folder immutable instead.
if [ "$(id -u)" -eq 0 ] && chattr -R +i "$program_dir" 2>/dev/null; then locked=1; else chmod -R a-w "$program_dir"; fi
start_installed "$work/gui2.log"
second="Zweite"
if main="$(find_window "$main_title")"; then
  click "$main" 165 130                          # New Configuration
  if dialog="$(find_window '^Create New Configuration$')"; then
    type_text "$second"
    keys Return
    window_gone "$dialog" || true
  fi
  click "$main" 657 33                           # Close
fi
check "with the program folder read-only it still works" \
  eval 'ended "$gui" && test -d "$data/PROJECTS/$second" && grep -qF "<projectname>$second</projectname>" "$data/Tessel.xml"'
if [ -n "$locked" ]; then chattr -R -i "$program_dir"; locked=""; else chmod -R u+w "$program_dir"; fi
rm -f "$program_dir/Ethernet_Update.exe"

data_state() { (cd "$data" && find . -type f -exec sha256sum {} + | sort); }
data_state > "$work/data-before"
check "a later version installs over it silently" msiexec_ok /i "$(win_path "$work/upgrade.msi")"
check "the upgrade replaced the version in place" uninstall_entry "$version.1"
check "the upgrade kept the programs" test -f "$program_dir/cx40215.exe"
check "the upgrade left the user's folder untouched" eval 'data_state | cmp -s - "$work/data-before"'
check "msiexec /x ... /qn uninstalls silently" msiexec_ok /x "$(win_path "$work/upgrade.msi")"
# Wine's msiexec may leave the emptied folder; no file of the program stays.
check "uninstalling removes the programs and the shortcut" \
  eval '[ -z "$(find "$program_dir" -type f 2>/dev/null)" ] && ! shortcut'
check "uninstalling leaves the user's configurations" eval 'data_state | cmp -s - "$work/data-before"'

echo "MSI: $passes passed, $failures failed"
if [ "$failures" -ne 0 ]; then tail -20 "$work"/gui*.log "$work/msiexec.log" 2>/dev/null || true; fi
[ "$failures" -eq 0 ]
