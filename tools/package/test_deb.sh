#!/usr/bin/env bash
# Tries the Debian package as a new user would, after tools/package/deb.sh:
# Debian's checks on the package, then (as root, which installing needs) the
# package installed with apt-get and used by an ordinary user (uid 65534) in a
# network namespace of its own, whose ping_group_range leaves that user out as
# a stock Debian machine does: the command-line tool and the windows make a
# configuration, save its parameters, build its image, test 127.0.0.1 with
# ICMP echo and start the update tool an administrator put beside the program,
# say what each converter holds (status), restore a loaded image, the files a
# restore replaced and a configuration put away, and update two in one go;
# the settings survive two starts; two users who share a site folder cannot
# turn it against each other (shared_folder_test.sh). Nothing under /usr may
# change meanwhile, and purging the package leaves nothing of it and the
# user's data untouched.
# Install and purge are undone however the script ends.
# Closes with "Package: N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/checks.sh
source tools/gui_steps.sh

version="$(sed -n 's/^project(cx40215 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
deb="$PWD/build-package/cx40215_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb: run tools/package/deb.sh first" >&2; exit 2; }
tools/deps.sh package

work="$(mktemp -d)"
chmod 755 "$work"
ns="cx40215-pkg-$$"
installed_here=0
xvfb_pid=""
tool=/usr/libexec/cx40215/Ethernet_Update
cleanup() {
  pkill -u 65534 -f '^/usr/(bin|libexec/cx40215)/cx40215' 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  ip netns del "$ns" 2>/dev/null || true
  rm -f "$tool"
  if [ $installed_here -eq 1 ] && dpkg -s cx40215 >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q cx40215 >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "== the Debian package: Debian's checks =="
# Warnings that stay, each with its reason in docs/development.md.
allowed_warnings="initial-upload-closes-no-bugs"
lintian_clean() {
  local tags bad
  tags="$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)"
  [ -n "$tags" ] && echo "$tags" | sed 's/^/    /'
  bad="$(echo "$tags" | grep -E '^[EW]: ' | grep -vE "^W: cx40215: ($allowed_warnings)( |$)" || true)"
  [ -z "$bad" ]
}
check "lintian shows no error and no unexplained warning" lintian_clean
dpkg-deb -x "$deb" "$work/contents"
check "the desktop entry is valid" desktop-file-validate "$work/contents/usr/share/applications/org.cx40215.configurator.desktop"
check "the AppStream metadata is valid (pedantic)" \
  appstreamcli validate --pedantic --no-net "$work/contents/usr/share/metainfo/org.cx40215.configurator.metainfo.xml"
check "the program folder holds the marker" test -f "$work/contents/usr/libexec/cx40215/cx40215.installed"

if [ "$(id -u)" -ne 0 ]; then
  echo "Package: installing skipped: apt-get needs root"
  echo "Package: $passes passed, $failures failed"
  [ "$failures" -eq 0 ]
  exit
fi
if dpkg -s cx40215 >/dev/null 2>&1; then
  echo "Package: installing skipped: a cx40215 package is installed here already, which the test would replace"
  echo "Package: $passes passed, $failures failed"
  [ "$failures" -eq 0 ]
  exit
fi

echo "== installed with apt-get, used by an ordinary user =="
installed_here=1
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" > "$work/apt.log" 2>&1; then
  cat "$work/apt.log"
  check "apt-get installs the package" false
  echo "Package: $passes passed, $failures failed"
  exit 1
fi
# No program that loads plugins or reads the environment holds a capability;
# the echo helper alone may raise the right to open a raw socket.
no_capability() {
  [ -z "$(getcap /usr/libexec/cx40215/cx40215 /usr/libexec/cx40215/cx40215-cli)" ] &&
    getcap /usr/libexec/cx40215/cx40215-echo | grep -qE 'cap_net_raw[=+]p$'
}
check "only the echo helper holds a capability (cap_net_raw, permitted, not effective)" no_capability
# Every file of the package with its hash, and what lies in its own folders.
package_state() {
  dpkg -L cx40215 | while IFS= read -r f; do
    if [ -L "$f" ]; then echo "link $f -> $(readlink "$f")"
    elif [ -f "$f" ]; then echo "file $(sha256sum "$f")"
    fi
  done
  find /usr/libexec/cx40215 /usr/share/cx40215 | sort
}
package_state > "$work/usr-before"

home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
chown 65534:65534 "$home" "$work/run"
data="$home/.local/share/cx40215"
ip netns add "$ns"
ip netns exec "$ns" ip link set lo up
# An ordinary user, in the namespace (its ping_group_range is "1 0", as on a stock machine).
as_user() {
  ip netns exec "$ns" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/run" DISPLAY="${DISPLAY:-}" \
    QT_QPA_PLATFORM=xcb "$@"
}
check "ping_group_range leaves the user out" \
  test "$(ip netns exec "$ns" cat /proc/sys/net/ipv4/ping_group_range | tr -s '\t ' ' ')" = "1 0"

cli() { as_user timeout 60 cx40215-cli "$@"; }
version_says_data() { cli --version | grep -qF "data in \"$data\""; }
check "cx40215-cli --version names the user's data folder" version_says_data
check "cx40215-cli new makes the configuration in the data folder" \
  eval 'cli new Plant1 >/dev/null && test -d "$data/PROJECTS/Plant1"'
check "parameters are saved" \
  eval 'cli set Plant1 MTCPs_IP4=21 >/dev/null && grep -q "<MTCPs_IP4>21</MTCPs_IP4>" "$data/PROJECTS/Plant1/ParGen.xml"'
check "an image is built" eval 'cli build Plant1 >/dev/null && test -s "$data/PROJECTS/Plant1/bin/bank.bin"'

# The stand-in for the update tool, as an administrator puts it beside the program.
printf '#!/bin/sh\necho started >> "$(dirname "$0")/started.log"\n' > "$tool"
chmod 755 "$tool"
update_runs() {
  as_user timeout 60 cx40215-cli update Plant1 --ip 127.0.0.1 --option 2 --limit 20 > "$work/update.log" 2>&1 ||
    { cat "$work/update.log"; return 1; }
  test -x "$data/Ethernet_Update" && grep -qx started "$data/started.log" &&
    grep -q '<IP_Address_Dev>127.0.0.1</IP_Address_Dev>' "$data/Ethernet_Update.xml"
}
check "the echo test passes and the administrator's update tool runs from the data folder" update_runs

# The same program without its helper says how to allow the echo test.
mkdir -p "$work/bare"
cp /usr/libexec/cx40215/cx40215-cli "$work/bare/"
hint_given() {
  as_user timeout 30 "$work/bare/cx40215-cli" --root "$home/bare" new X >/dev/null 2>&1 || return 1
  # A tool to hand over to, so that the update comes as far as the echo test.
  as_user sh -c 'printf "#!/bin/sh\n" > "$1/Ethernet_Update"' sh "$home/bare" || return 1
  ! as_user timeout 60 "$work/bare/cx40215-cli" --root "$home/bare" update X --ip 127.0.0.1 --option 2 > "$work/bare.log" 2>&1 &&
    grep -qF "setcap cap_net_raw+p \"$work/bare/cx40215-echo\"" "$work/bare.log" &&
    grep -qF 'net.ipv4.ping_group_range' "$work/bare.log"
}
check "without the helper the echo test says how to allow it" hint_given
echo_check_says() {
  local status=0
  as_user timeout 30 "$work/bare/cx40215-cli" echo-check /some/cx40215 > "$work/check.log" 2>&1 || status=$?
  [ $status -eq 4 ] && grep -qF 'setcap cap_net_raw+p "/some/cx40215-echo"' "$work/check.log" &&
    cli echo-check | grep -qF 'runs its helper "/usr/libexec/cx40215/cx40215-echo"'  # the installed tool's way
}
check "echo-check names the way the echo test takes, or the helper to allow" echo_check_says

# Two users who share one site folder, each with a private one (a script of its own).
shared_folder() {
  tools/package/shared_folder_test.sh > "$work/shared.log" 2>&1
  local status=$?
  sed 's/^/  /' "$work/shared.log"
  return $status
}
check "two users sharing a setgid folder cannot turn it against each other" shared_folder

# A user's own Qt plugin, named in their environment, runs inside the
# configurator: it must find no capability there to open a packet socket with.
probe_refused() {
  local out="$work/probe/out" pid status i
  cmake -S tests/system/style_probe -B "$work/probe" -G Ninja >/dev/null && cmake --build "$work/probe" >/dev/null || return 1
  chmod -R a+rX "$work/probe"
  install -d -o 65534 -g 65534 "$work/probe/outdir"
  out="$work/probe/outdir/out"
  ip netns exec "$ns" setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
    QT_PLUGIN_PATH="$work/probe/plugins" QT_STYLE_OVERRIDE=cxprobe CX_PROBE_OUT="$out" \
    timeout 60 /usr/bin/cx40215 > "$work/probe.log" 2>&1 &
  pid=$!
  for i in $(seq 300); do [ -s "$out" ] && break; sleep 0.1; done
  status="$(grep -E '^Cap(Prm|Eff):' /proc/$(pgrep -u 65534 -x cx40215 | head -n 1)/status 2>/dev/null)"
  kill "$pid" 2>/dev/null; pkill -u 65534 -x cx40215 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "    probe: $(cat "$out" 2>/dev/null); $(echo $status)"
  grep -q '^refused' "$out" && [ "$(echo "$status" | grep -cE '[[:space:]]0{16}$')" -eq 2 ]
}
check "a Qt plugin from the user's environment finds no capability in the configurator" probe_refused

echo "== the windows, started as the menu starts them, by the same user =="
start_display "$work"
shots="$work"
name="Plant ü"
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/org.cx40215.configurator.desktop)"
# The update window's address is the loopback one; no version check.
prepare_folder "$work/settings"
install -o 65534 -g 65534 -m 644 "$work/settings/Tessel.xml" "$data/Tessel.xml"
# The firmware image, where the user puts it.
install -d -o 65534 -g 65534 "$data/MASTER"
install -o 65534 -g 65534 -m 644 "$work/settings/MASTER/Img40215.sim" "$data/MASTER/Img40215.sim"
as_user timeout 300 $exec_line > "$work/gui1.log" 2>&1 &
gui=$!
main=""
check "the main window appears, without an error" eval 'main="$(find_window "$main_title")" &&
  [ -z "$(xdotool search --onlyvisible --name "^Error$" 2>/dev/null)" ]'
if [ -n "$main" ]; then
  check "New Configuration and the parameters window" new_and_parameters "$main" 0
  tool_ran_twice() {
    for _ in $(seq 100); do [ "$(grep -c started "$data/started.log")" -ge 2 ] && break; sleep 0.2; done
    [ "$(grep -c started "$data/started.log")" -ge 2 ]
  }
  update_device "$main" "the window's update starts the tool after the echo on 127.0.0.1" tool_ran_twice
  click "$main" 657 33                           # Close
fi
check "Close ends the program" ended "$gui"
check "the parameters are saved in the data folder" \
  grep -q '<MTCPs_IP4>20</MTCPs_IP4>' "$data/PROJECTS/$name/ParGen.xml"
check "the image is built in the data folder" test -s "$data/PROJECTS/$name/bin/bank.bin"
check "closing wrote the settings in the data folder" grep -qF "<projectname>$name</projectname>" "$data/Tessel.xml"
as_user timeout 300 $exec_line > "$work/gui2.log" 2>&1 &
gui=$!
if main="$(find_window "$main_title")"; then click "$main" 657 33; fi
check "a second start ends on Close" ended "$gui"
check "the settings are kept across two starts" eval 'grep -qF "<projectname>$name</projectname>" "$data/Tessel.xml" &&
  grep -qF "<ipaddress>127.0.0.1</ipaddress>" "$data/Tessel.xml"'

# What each converter holds, as the same user keeps track of it: the state of
# the converter updated above, a restore to the image it was loaded with and
# back, a configuration put away and brought back, and two converters updated
# one after another, each at the (loopback) address its configuration gives it.
status_is() {  # exit status wanted, a line it shows (extended regular expression), names...
  local want="$1" line="$2" got=0
  shift 2
  cli status "$@" > "$work/status.log" 2>&1 || got=$?
  [ "$got" -eq "$want" ] && grep -qE -- "$line" "$work/status.log" || { sed 's/^/    /' "$work/status.log"; return 1; }
}
par_gen_holds() { grep -q "<MTCPs_IP4>$1</MTCPs_IP4>" "$data/PROJECTS/Plant1/ParGen.xml"; }
check "status says the converter updated holds what its files build" \
  status_is 0 '^Plant1 +192\.168\.0\.21 +10 +current ' Plant1
check "status says what changed since the converter was loaded, and exits 1" \
  eval 'cli set Plant1 MTCPs_IP4=22 >/dev/null && cli build Plant1 >/dev/null &&
    status_is 1 "^  IP: 192\.168\.0\.21 -> 192\.168\.0\.22$" Plant1 && grep -q "changed since loaded" "$work/status.log"'
check "restore --loaded brings back the files of the record's line, and the converter is current again" \
  eval 'cli restore Plant1 --loaded 1 > "$work/restore.log" 2>&1 && par_gen_holds 21 && status_is 0 " current " Plant1'
check "restore --previous undoes it" eval 'cli restore Plant1 --previous > "$work/restore.log" 2>&1 && par_gen_holds 22'
put_away_and_back() {
  cli new Plant2 >/dev/null || return 1
  { echo Name; cli list | grep -vx Plant2; } > "$work/sheet.csv"
  chmod 644 "$work/sheet.csv"
  cli plan apply "$work/sheet.csv" --remove-missing > "$work/plan.log" 2>&1 && [ ! -e "$data/PROJECTS/Plant2" ] &&
    cli list --removed | grep -q '^Plant2  removed ' && cli restore --removed Plant2 > "$work/restore.log" 2>&1 &&
    test -f "$data/PROJECTS/Plant2/ParGen.xml" || { cat "$work/plan.log" "$work/restore.log"; return 1; }
}
check "a configuration put away by --remove-missing comes back with restore --removed" put_away_and_back
update_two() {
  local before
  before="$(grep -c started "$data/started.log")"
  cli set Plant1 MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=1 >/dev/null 2>&1 &&
    cli set Plant2 MTCPs_IP1=127 MTCPs_IP2=0 MTCPs_IP3=0 MTCPs_IP4=2 >/dev/null 2>&1 || return 1
  cli update Plant1 Plant2 --at-configured-address --option 2 --limit 20 > "$work/update.log" 2>&1 &&
    grep -qE '^Plant1 +127\.0\.0\.1 +finished ' "$work/update.log" &&
    grep -qE '^Plant2 +127\.0\.0\.2 +finished ' "$work/update.log" &&
    [ "$(grep -c started "$data/started.log")" -eq $((before + 2)) ] &&
    status_is 0 '^2 current$' Plant1 Plant2 || { sed 's/^/    /' "$work/update.log"; return 1; }
}
check "update NAME1 NAME2 updates both, each at its configured address, and both are current" update_two

rm -f "$tool"
package_state > "$work/usr-after"
check "nothing under /usr changed while the package was used" cmp -s "$work/usr-before" "$work/usr-after"
[ "$failures" -eq 0 ] || diff "$work/usr-before" "$work/usr-after" | head -20 || true
data_state() { (cd "$home" && find . -type f -exec sha256sum {} + | sort); }
data_state > "$work/data-before"
dpkg -L cx40215 | while IFS= read -r f; do if [ -f "$f" ] || [ -L "$f" ]; then echo "$f"; fi; done > "$work/files"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q cx40215 > "$work/purge.log" 2>&1
installed_here=0
nothing_left() {
  local f left=0
  while IFS= read -r f; do
    if [ -e "$f" ] || [ -L "$f" ]; then echo "    left: $f"; left=1; fi
  done < "$work/files"
  for f in /usr/libexec/cx40215 /usr/share/cx40215 /usr/share/doc/cx40215; do
    if [ -e "$f" ]; then echo "    left: $f"; left=1; fi
  done
  [ $left -eq 0 ]
}
check "purging leaves nothing of the package" nothing_left
check "purging leaves the user's data untouched" eval 'data_state | cmp -s - "$work/data-before"'

echo "Package: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
