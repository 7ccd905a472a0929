#!/usr/bin/env bash
# Builds the Debian package build-package/cx40215_<version>-1_<arch>.deb from the
# working tree (committed or not) with Debian's own tools: debhelper builds a
# release build, strips it, finds the libraries it needs (dpkg-shlibdeps),
# compresses the man pages and the changelog. The package's recipe is
# tools/package/debian/.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/deps.sh package

version="$(sed -n 's/^project(cx40215 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
changelog="$(dpkg-parsechangelog -l tools/package/debian/changelog -S Version)"
if [ "$changelog" != "$version-1" ]; then
  echo "tools/package/debian/changelog is at $changelog, the program at $version: add a changelog entry" >&2
  exit 1
fi
arch="$(dpkg --print-architecture)"
out=build-package
src="$out/src/cx40215-$version"
rm -rf "$out/src"
mkdir -p "$src"
# The project's files without build folders or the documentation's pictures.
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -f "$f" ] && [ "${f#docs/screenshots/}" = "$f" ] && printf '%s\0' "$f"; done |
  tar -cf - --null -T - | tar -xf - -C "$src"
cp -r tools/package/debian "$src/debian"

start=$(date +%s)
echo "Building the Debian package (a release build of both programs)..."
if ! (cd "$src" && dpkg-buildpackage -b -us -uc -d -j"$(nproc)" >../build.log 2>&1); then
  tail -40 "$out/src/build.log" >&2
  echo "building the Debian package failed: the whole log is $out/src/build.log" >&2
  exit 1
fi
deb="cx40215_${version}-1_${arch}.deb"
mv "$out/src/$deb" "$out/$deb"
echo "Debian package built in $(( $(date +%s) - start )) s: $out/$deb ($(du -k "$out/$deb" | cut -f1) KiB)"
