#!/usr/bin/env bash
# Builds Qt's base module for Windows (static, the Windows platform plugin and
# Widgets) from Debian's source package, at the version the Linux build uses
# with Debian's patches applied, into a cache outside the checkout:
# $CX_QT_WINDOWS or qt-windows in the cache (tools/windows/common.sh). Reused while it was built
# from the same source with the same options. On a 2-core machine the build
# takes about 35 minutes (1,080 steps) with the features the configurator does
# not use switched off. Exit status 3: the source cannot be had here.
#   tools/windows/build_qt.sh --check   only says (exit status 0 or 1) whether it is built
set -euo pipefail
cd "$(dirname "$0")/../.."
check=0
[ "${1:-}" = "--check" ] && check=1
[ $check -eq 1 ] || tools/deps.sh windows

source tools/windows/common.sh
prefix="$qt_windows"
cache="$cache_dir"
src="$windows_src"
[ $check -eq 1 ] || lock_cache
qt_version="$(upstream qt6-base-dev)"
tree="$src/qt6-base-$qt_version"
# Built for size (-Os; a static Qt already places each function in a section of
# its own and the program's link drops those it does not reach), and without
# the parts the program never shows: what a user downloads is mostly Qt's code.
options=(-static -release -optimize-size -xplatform win32-g++ -qt-host-path /usr -nomake examples -nomake tests
         -qt-zlib -qt-pcre -qt-libpng -no-freetype -qt-harfbuzz
         -no-opengl -no-dbus -no-icu -no-feature-tabletevent -no-feature-sql -no-feature-network
         -no-feature-testlib -no-feature-concurrent -no-feature-xml
         -no-feature-jpeg -no-feature-gif -no-feature-ico -no-feature-imageformat_ppm -no-feature-imageformat_xbm
         -no-feature-movie -no-feature-textodfwriter -no-feature-textmarkdownreader
         -no-feature-textmarkdownwriter -no-feature-vulkan -no-feature-sessionmanager -no-feature-systemtrayicon
         -no-feature-graphicsview -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget
         -no-feature-datetimeedit -no-feature-wizard -no-feature-lcdnumber -no-feature-dial
         -no-feature-splashscreen -no-feature-undoview -no-feature-colordialog -no-feature-fontdialog
         -no-feature-keysequenceedit -no-feature-fontcombobox -no-feature-toolbox)
# Direct2D stays on: without it Qt 6.4 leaves out the DirectWrite font database
# that its Windows platform plugin still calls, and the program does not link.
stamp="qt6-base $qt_version, Debian's patches; ${options[*]}; $(sha256sum cmake/mingw-w64-x86_64.cmake | cut -c1-16)"
if [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] && [ "$(cat "$prefix/cx-stamp" 2>/dev/null)" = "$stamp" ]; then
  [ $check -eq 1 ] || echo "Qt for Windows already built in $prefix"
  exit 0
fi
[ $check -eq 0 ] || exit 1

status=0
tools/windows/fetch_sources.sh "$src" qt6-base:qt6-base-dev >/dev/null || status=$?
[ $status -eq 0 ] || exit $status
build="$cache/qt-build"
rm -rf "$build" "$prefix"
mkdir -p "$build"
cp cmake/mingw-w64-x86_64.cmake "$cache/mingw-w64-x86_64.cmake"

echo "Building Qt $qt_version for Windows into $prefix: about 35 minutes on 2 cores, once."
start=$(date +%s)
(cd "$build" && "$tree/configure" -prefix "$prefix" "${options[@]}" \
   -- -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake" \
   -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja >/dev/null)
# Every hundredth step is shown, so a long build still says where it is.
if ! cmake --build "$build" --parallel "$(nproc)" |
     awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2, length($1) - 2), n, "/"); if (n[1] % 100 == 0) { print "  Qt: step " n[1] " of " n[2] " after " systime() - start " s"; fflush() }; next } { print }' start="$start"; then
  echo "building Qt for Windows failed" >&2
  exit 1
fi
cmake --install "$build" >/dev/null
echo "$stamp" > "$prefix/cx-stamp"
rm -rf "$build"  # about 2 GB; the installed Qt is what the program builds against
echo "Qt for Windows built in $(( $(date +%s) - start )) s"
