#!/usr/bin/env bash
# Fetches the sources of the libraries Debian ships no MinGW build of (pugixml,
# expat) from Debian's source packages, at the upstream version the Linux build
# uses, into DIR (default: a cache outside the checkout, $CX_WINDOWS_CACHE or
# /var/cache/cx40215/windows-src, so a fresh clone needs no download). The
# machine's own apt configuration is left as it is: a private sources list and
# lists folder are passed with -o. Sources already there are reused.
# Exit status 3: the sources could not be had (no archive reachable).
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="${1:-${CX_WINDOWS_CACHE:-/var/cache/cx40215/windows-src}}"
mkdir -p "$dir" 2>/dev/null || { dir="$HOME/.cache/cx40215/windows-src"; mkdir -p "$dir"; }
dir="$(cd "$dir" && pwd)"

upstream() { dpkg-query -W -f='${Version}' "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//'; }
pugixml_version="$(upstream libpugixml-dev)"
expat_version="$(upstream libexpat1-dev)"
if [ -f "$dir/pugixml-$pugixml_version/src/pugixml.cpp" ] && [ -f "$dir/expat-$expat_version/expat/lib/xmlparse.c" ]; then
  exit 0
fi

apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial"
cat > "$apt_dir/sources.list" <<LIST
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
LIST
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update 2>/dev/null || true
if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
  echo "cannot reach Debian's source archive" >&2
  exit 3
fi

# The newest Debian revision of the same upstream version: the Linux build's
# exact revision may have been superseded by a security update.
fetch() {  # source package, upstream version
  local revision
  revision="$( (apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null || true) | awk '/^Version:/ {print $2}' |
              (grep "^$2-" || true) | sort -V | tail -1)"
  [ -n "$revision" ] || { echo "no source of $1 $2 in Debian's archive" >&2; exit 3; }
  (cd "$dir" && apt-get "${apt_options[@]}" -qq source --download-only "$1=$revision" >/dev/null) ||
    { echo "cannot download the source of $1 $revision" >&2; exit 3; }
  rm -rf "$dir/$1-$2" "$dir/unpack"
  mkdir -p "$dir/unpack"
  tar -xf "$dir/${1}_$2.orig.tar."* -C "$dir/unpack"
  mv "$dir/unpack/"* "$dir/$1-$2"  # whatever the archive's top folder is called
  rmdir "$dir/unpack"
  # Debian's own patches (security fixes among them), in their order.
  local debian_tar
  debian_tar="$(ls "$dir/${1}_${revision#*:}.debian.tar."* 2>/dev/null | head -1)"
  if [ -n "$debian_tar" ]; then
    tar -xf "$debian_tar" -C "$dir/$1-$2"
    if [ -f "$dir/$1-$2/debian/patches/series" ]; then
      while read -r patch; do
        case "$patch" in ''|'#'*) continue ;; esac
        patch -s -p1 -d "$dir/$1-$2" < "$dir/$1-$2/debian/patches/$patch"
      done < "$dir/$1-$2/debian/patches/series"
    fi
  fi
}
fetch pugixml "$pugixml_version"
fetch expat "$expat_version"
echo "sources of pugixml $pugixml_version and expat $expat_version in $dir"
