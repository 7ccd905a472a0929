#!/usr/bin/env bash
# Tries the site window as a user of the keyboard and of a screen reader does:
# on an Xvfb display with a session bus and the accessibility bus, the
# configurator is started on a folder of a few configurations (one current, one
# changed since it was loaded, one never loaded, two that give their converters
# the same address, one whose files are refused), the site window opened by its
# shortcut and driven by keys alone, and what the accessibility bus shows of it
# (the headers, every cell, the reasons of the marks and of the states, where
# the focus is) read back and checked. Prints a transcript of what a screen
# reader hears, then "Accessibility: N passed, N failed".
# Exits 77 (skipped) when the display, the buses or the Python bindings are missing.
# Usage: tools/accessibility_site.sh [BUILD_FOLDER]   (default build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build-test}")"
python=/usr/bin/python3  # the system's, which holds the accessibility bindings

skip() { echo "skipped: $1"; exit 77; }
for tool in Xvfb dbus-run-session xdotool; do command -v "$tool" >/dev/null || skip "no $tool"; done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "no at-spi-bus-launcher (at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || skip "no pyatspi (python3-pyatspi)"
[ -x "$build/cx40215" ] && [ -x "$build/cx40215-cli" ] || { echo "no $build/cx40215 or its cx40215-cli" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder: the program beside its languages and the settings that
# keep everything on this machine.
root="$work/program"
mkdir -p "$root"
cp "$build/cx40215" "$root/cx40215"
cp -r share/LANGUAGE "$root/LANGUAGE"
printf '%s' '<Conf_Settings><lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd><lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update></lastinternet></Conf_Settings>' > "$root/Tessel.xml"
cli() { "$build/cx40215-cli" --root "$root" "$@" >/dev/null 2>&1; }

# A finished load of what the files build now, on the record as an update writes it.
record_load() {  # name
  local dir="$root/PROJECTS/$1" sha
  cli build "$1"
  sha="$(sha256sum "$dir/bin/bank.bin" | cut -d' ' -f1)"
  mkdir -p "$dir/loaded"
  cp "$dir/bin/bank.bin" "$dir/loaded/$sha.bin"
  {
    printf '\xEF\xBB\xBFTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,Reason,Loaded_Image,Firmware_SHA256,Firmware_Size,Forced\r\n'
    printf '2027-01-04T09:30:00+00:00,engineer,site-pc,1.100,127.0.0.1,2,1,0x00001234,%s,Ethernet_Update,finished,,loaded/%s.bin,,,\r\n' "$sha" "$sha"
  } > "$dir/Update_Log.csv"
}
for n in "Hall 1" "Hall 2" "Hall 3" "Hall 10" "Hall 4"; do cli new "$n"; done
cli set "Hall 1" MTCPs_IP4=11
cli set "Hall 2" MTCPs_IP4=12
cli set "Hall 3" MTCPs_IP4=13
cli set "Hall 10" MTCPs_IP4=13
cli select "Hall 1" 0-9,20,21
record_load "Hall 1"
record_load "Hall 2"
cli set "Hall 2" DNETS_BAUDRATE=125K
# A value no editor writes: the files are refused, and the row says why.
sed -i 's|<MTCPs_IP4>[0-9]*</MTCPs_IP4>|<MTCPs_IP4>300</MTCPs_IP4>|' "$root/PROJECTS/Hall 4/ParGen.xml"

# A display of our own among :55 to :59.
for n in 55 56 57 58 59; do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || skip "no free display among :55 to :59"

# Everything on buses of its own, ended with the session.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
timeout 240 dbus-run-session -- "$python" tools/accessibility_site.py "$root"
