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

# The stand-in for the update tool, built where the program looks for it.
build_fake_update_tool() {  # path of the .exe
  x86_64-w64-mingw32-gcc-posix -O2 -static -o "$1" tools/windows/fake_update_tool.c
}

source tools/checks.sh
