# Sourced by the Windows scripts, from the checkout's top folder: the package's
# name, the upstream version of an installed package, Wine's settings, and the
# tally of checks that each test script closes with (tools/checks.sh).

version="$(sed -n 's/^project(cx40215 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
package="CX40215-$version-windows-x64"

upstream() {  # installed Debian package: its upstream version, without epoch and revision
  dpkg-query -W -f='${Version}' "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//'
}

wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEPREFIX="$PWD/build-windows/wineprefix" LC_ALL=C.UTF-8
# No Mono or Gecko installer dialogs when the prefix is made: nothing here needs either.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The Wine prefix, made once (no display needed for that).
make_wine_prefix() {
  [ -d "$WINEPREFIX" ] || env -u DISPLAY timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || true
}

# Ends what a trial under Wine left running: the wine server and the display
# that start_display (tools/gui_steps.sh) opened.
end_wine_and_display() {
  timeout 20 /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# A scratch folder ($work) and a display of our own (start_display, from
# tools/gui_steps.sh), both gone with the wine server when the script ends.
start_wine_trial() {
  work="$(mktemp -d)"
  xvfb_pid=""
  trap 'end_wine_and_display; rm -rf "$work"' EXIT
  start_display "$work"
}

# The stand-in for the update tool, built where the program looks for it.
build_fake_update_tool() {  # path of the .exe
  x86_64-w64-mingw32-gcc-posix -O2 -static -o "$1" tools/windows/fake_update_tool.c
}

source tools/checks.sh

# One rule for the cache outside the checkout that the Windows scripts share
# (library sources, Qt for Windows): /var/cache/cx40215, or the user's own
# cache folder where that cannot be written (an ordinary user).
cache_dir="${CX_CACHE_DIR:-/var/cache/cx40215}"
if ! mkdir -p "$cache_dir" 2>/dev/null || [ ! -w "$cache_dir" ]; then
  cache_dir="${XDG_CACHE_HOME:-$HOME/.cache}/cx40215"
fi
windows_src="${CX_WINDOWS_CACHE:-$cache_dir/windows-src}"
qt_windows="${CX_QT_WINDOWS:-$cache_dir/qt-windows}"

# Holds the cache's lock for the rest of the calling script and the scripts it
# starts: two builds at once (two checkouts, or CI beside a developer's ./test)
# would each delete what the other is building. Waits for the other one.
lock_cache() {
  [ -n "${CX_CACHE_LOCKED:-}" ] && return 0
  mkdir -p "$cache_dir"
  exec {cache_lock_fd}>"$cache_dir/.lock"
  if ! flock -n "$cache_lock_fd"; then
    echo "Waiting for another build that uses $cache_dir..."
    flock "$cache_lock_fd"
  fi
  export CX_CACHE_LOCKED=1
}
