#!/usr/bin/env bash
# Installs the Debian packages that are missing, and only those.
#   tools/deps.sh        what the program needs to build and run (./run)
#   tools/deps.sh test   that, and the test, benchmark and fuzzing tools (./test)
#   tools/deps.sh package   that, and what builds and checks the Debian package and the MSI
#   tools/deps.sh windows   MinGW-w64 and Wine for the Windows build (tools/windows/build.sh)
#   tools/deps.sh windows-gui   that, and a headless display driven by xdotool (tools/windows/try_gui.sh)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev qt6-translations-l10n libpugixml-dev libexpat1-dev
          libcurl4-openssl-dev libcli11-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core)
case "${1:-}" in
  test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev iproute2 clang chromium poppler-utils libreoffice-calc) ;;&
  test|package) packages+=(debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream librsvg2-bin libcap2-bin
                           util-linux msitools wixl icoutils xvfb xdotool xclip) ;;
  windows|windows-gui) packages+=(libgtest-dev g++-mingw-w64-x86-64-posix wine64 dpkg-dev patch python3) ;;&
  windows-gui) packages+=(xvfb xdotool xclip imagemagick msitools wixl icoutils librsvg2-bin) ;;
esac

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
updated=0
install_missing() {  # packages...
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  [ $updated -eq 1 ] || "${sudo_cmd[@]}" apt-get update
  updated=1
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
install_missing "${packages[@]}"
# The fuzzers' runtime must be the one of the clang that builds them: taken from
# the clang installed above, whatever its version.
if [ "${1:-}" = test ]; then
  clang_major="$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)"
  install_missing "libclang-rt-$clang_major-dev"
fi
