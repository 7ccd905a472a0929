#!/usr/bin/env bash
# Builds Qt's base module for Windows (static, the Windows platform plugin and
# Widgets) from Debian's source package, at the version the Linux build uses,
# into a cache outside the checkout: $CX_QT_WINDOWS or /var/cache/cx40215/qt-windows.
# Reused when present. On a 2-core machine the build takes about 15 minutes
# (1,080 steps) with the features the configurator does not use switched off.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix="${CX_QT_WINDOWS:-/var/cache/cx40215/qt-windows}"
if [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
  echo "Qt for Windows already built in $prefix"
  exit 0
fi
tools/deps.sh windows
cache="$(dirname "$prefix")"
src="$cache/qt-src"
build="$cache/qt-build"
mkdir -p "$src" "$build"

version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
upstream="$(echo "$version" | sed -e 's/^[0-9]*://' -e 's/+dfsg.*//' -e 's/-[^-]*$//')"
tree="$src/qtbase-everywhere-src-$upstream"
if [ ! -d "$tree" ]; then
  apt_dir="$cache/windows-src/apt"
  tools/windows/fetch_sources.sh "$cache/windows-src" >/dev/null  # makes the private source lists
  apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
               -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
  (cd "$src" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$version" >/dev/null)
  tar -xf "$src"/qt6-base_*.orig.tar.xz -C "$src"
fi
cp cmake/mingw-w64-x86_64.cmake "$cache/mingw-w64-x86_64.cmake"

echo "Building Qt $upstream for Windows into $prefix: about 15 minutes on 2 cores, once."
start=$(date +%s)
(cd "$build" && "$tree/configure" -prefix "$prefix" -static -release -xplatform win32-g++ -qt-host-path /usr \
   -nomake examples -nomake tests -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz \
   -no-opengl -no-dbus -no-icu -no-feature-tabletevent -no-feature-sql -no-feature-network -no-feature-testlib \
   -no-feature-printsupport -no-feature-concurrent -no-feature-xml \
   -- -DCMAKE_TOOLCHAIN_FILE="$cache/mingw-w64-x86_64.cmake" \
   -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja >/dev/null)
cmake --build "$build" --parallel "$(nproc)"
cmake --install "$build" >/dev/null
echo "Qt for Windows built in $(( $(date +%s) - start )) s"
