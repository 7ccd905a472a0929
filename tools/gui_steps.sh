# Sourced by the scripts that try the configurator's windows as a user would
# (the Windows build under Wine, the installed Debian package): a headless
# display, bounded waits for windows and files, clicks at the windows' fixed
# layout, typed and pasted text, and the steps a user takes. The caller sets
# $name (the configuration to make) and $shots (where screenshots go).

# A display of our own; Xvfb picks a free number and tells it on fd 3. Sets
# xvfb_pid, which the caller's clean-up ends.
start_display() {  # scratch folder
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$1/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(cat "$1/display")"
}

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
  put_firmware "$1"
}

# A stand-in firmware image where the update with firmware looks for it.
put_firmware() {  # the root of MASTER
  mkdir -p "$1/MASTER"
  printf 'the device firmware' > "$1/MASTER/Img40215.sim"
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
# The site window, by keys alone: Ctrl+T on the main window opens it with the
# table's first row current; F2 renames that configuration (its folder follows)
# and F2 again gives it its name back, so the files stay those of the steps
# before; then its screenshot, and Escape closes it.
rename_in_site() {  # site window id, program folder, from, to
  local dialog
  xdotool windowfocus "$1" 2>/dev/null || true
  keys F2
  dialog="$(find_window '^Confirm$')" || return 1
  keys ctrl+a
  paste_text "$4"
  keys Return
  window_gone "$dialog" || return 1
  wait_for_file "$2/PROJECTS/$4" && [ ! -e "$2/PROJECTS/$3" ]
}
site_window() {  # main window id, program folder
  local site
  xdotool windowfocus "$1" 2>/dev/null || true
  keys ctrl+t
  site="$(find_window '^Site: every configuration$')" || return 1
  sleep 1  # the table's reading
  shoot "$site" "$shots/site.png"
  rename_in_site "$site" "$2" "$name" "$name 2" || return 1
  sleep 1  # the table read again, the renamed row current
  rename_in_site "$site" "$2" "$name 2" "$name" || return 1
  sleep 1
  xdotool windowfocus "$site" 2>/dev/null || true
  keys Escape
  window_gone "$site"
}
ended() {  # pid
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  return 1
}

# Update Device: the image is built and the update window opens with the
# loopback address; Update runs the echo test and starts the update tool, which
# Command proves (a check of tools/checks.sh); then Escape closes the window.
update_device() {  # main window id, what the check says, command...
  local main="$1" what="$2" boot
  shift 2
  click "$main" 165 262                          # Update Device
  if boot="$(find_window '^Update Device')"; then
    click "$boot" 343 210                        # Update
    check "$what" "$@"
    # The progress notice ("Update") closes once the tool has ended; Escape
    # then closes the update window, which must have the keyboard again.
    for _ in $(seq 100); do
      [ -z "$(xdotool search --onlyvisible --name '^Update$' 2>/dev/null)" ] && break
      sleep 0.2
    done
    # A finished update says so in a box of its own, which Return closes.
    local said=""
    for _ in $(seq 25); do
      said="$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -n 1)" && [ -n "$said" ] && break
      sleep 0.2
    done
    if [ -n "$said" ]; then
      xdotool windowfocus "$said" 2>/dev/null || true
      keys Return
    fi
    for _ in 1 2 3; do
      xdotool windowfocus "$boot" 2>/dev/null || true
      keys Escape
      for _ in $(seq 25); do xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$boot" || return 0; sleep 0.2; done
    done
  else
    check "the update window opens" false
  fi
}
