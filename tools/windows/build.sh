#!/usr/bin/env bash
# Builds the core, the command-line tool and the core tests for 64-bit Windows
# with Debian's MinGW-w64, into build-windows/: cx40215-cli.exe (linked
# statically: it runs on a Windows machine with nothing else installed) and
# cx_core_tests.exe. With --gui also the configurator itself, cx40215.exe
# (static, the Windows platform plugin linked in), against Qt for Windows built
# once from Debian's sources by tools/windows/build_qt.sh, into build-windows-gui/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh
gui=0
[ "${1:-}" = "--gui" ] && gui=1

tools/deps.sh windows
out=build-windows
mkdir -p "$out"
lock_cache
src="$windows_src"
status=0
tools/windows/fetch_sources.sh "$src" || status=$?
[ $status -eq 0 ] || exit $status  # 3: the sources cannot be had here

# CLI11 and nlohmann/json are header-only; the Windows build gets a folder holding just them.
mkdir -p "$out/include"
rm -rf "$out/include/CLI"
cp -r /usr/include/CLI "$out/include/CLI"
rm -rf "$out/include/nlohmann"
cp -r /usr/include/nlohmann "$out/include/nlohmann"

# Linked statically and without symbols (-s): what a user runs, at about half the size.
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCX_BUILD_UI=OFF -DCX_BUILD_TESTS=ON -DCX_WERROR=ON \
  -DCX_PUGIXML_SOURCE="$src/pugixml-$(upstream libpugixml-dev)" \
  -DCX_EXPAT_SOURCE="$src/expat-$(upstream libexpat1-dev)" \
  -DCX_CLI11_INCLUDE="$PWD/$out/include" \
  -DCX_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++ -s" >/dev/null
cmake --build "$out" --target cx40215-cli cx_core_tests cx_cli_tests
echo "built $out/cx40215-cli.exe, $out/tests/cx_core_tests.exe and $out/tests/cx_cli_tests.exe"

if [ $gui -eq 1 ]; then
  tools/windows/build_qt.sh
  qt="$qt_windows"
  "$qt/bin/qt-cmake" -S . -B build-windows-gui -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCX_BUILD_UI=ON -DCX_BUILD_TESTS=OFF \
    -DCX_PUGIXML_SOURCE="$src/pugixml-$(upstream libpugixml-dev)" \
    -DCX_EXPAT_SOURCE="$src/expat-$(upstream libexpat1-dev)" \
    -DCX_CLI11_INCLUDE="$PWD/$out/include" \
    -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++ -s" >/dev/null
  cmake --build build-windows-gui --target cx40215
  # The program folder as a user unpacks it: both programs, the shipped
  # languages, empty MASTER and PROJECTS.
  rm -rf "$out/$package" "$out/$package.zip"
  mkdir -p "$out/$package/MASTER" "$out/$package/PROJECTS"
  cp build-windows-gui/cx40215.exe "$out/cx40215-cli.exe" "$out/$package/"
  cp -r share/LANGUAGE "$out/$package/LANGUAGE"
  # Qt's own texts (standard buttons) for the shipped languages, which a Windows
  # machine does not have: the program looks for them beside itself first.
  mkdir -p "$out/$package/translations"
  cp /usr/share/qt6/translations/qtbase_it.qm /usr/share/qt6/translations/qtbase_de.qm "$out/$package/translations/"
  # The licence, and the notices of the libraries linked in (Qt's LGPL among them).
  cp LICENSE "$out/$package/LICENSE"
  python3 tools/windows/notices.py "$out/$package/THIRD-PARTY-NOTICES" "$version" \
    "$src/qt6-base-$(upstream qt6-base-dev)" \
    "$src/pugixml-$(upstream libpugixml-dev)" "$src/expat-$(upstream libexpat1-dev)"
  (cd "$out" && cmake -E tar cf "$package.zip" --format=zip "$package")
  echo "built $out/$package.zip"
  tools/windows/msi.sh
fi
