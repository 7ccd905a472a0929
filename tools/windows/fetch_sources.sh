#!/usr/bin/env bash
# Fetches the sources of libraries Debian ships no MinGW build of from Debian's
# source packages, at the upstream version the Linux build uses (the newest
# Debian revision of it, with Debian's patches applied), into DIR (default: a
# cache outside the checkout, $CX_WINDOWS_CACHE or windows-src in the cache of tools/windows/common.sh,
# so a fresh clone needs no download).
#   tools/windows/fetch_sources.sh [DIR [SOURCE:BINARY...]]
# Each SOURCE:BINARY pair names a source package and the installed package whose
# version it must match; the default is pugixml and expat. A package lands in
# DIR/SOURCE-UPSTREAM_VERSION and is reused when there. The machine's own apt
# configuration is left as it is: a private sources list and lists folder are
# passed with -o. Exit status 3: the sources could not be had (no archive reachable).
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh
lock_cache
dir="${1:-$windows_src}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
shift || true
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(pugixml:libpugixml-dev expat:libexpat1-dev)

missing=()
for pair in "${wanted[@]}"; do
  [ -f "$dir/${pair%%:*}-$(upstream "${pair#*:}")/.cx-fetched" ] || missing+=("$pair")
done
[ ${#missing[@]} -gt 0 ] || exit 0

apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial"
# The source archive is the one this machine's own package sources name: their
# entries, turned into source entries, in a private list.
rm -rf "$apt_dir/sources.list.d"
mkdir -p "$apt_dir/sources.list.d"
sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  2>/dev/null > "$apt_dir/sources.list" || true
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/$(basename "$f")"
done
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update 2>/dev/null || true
if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
  echo "cannot reach Debian's source archive" >&2
  exit 3
fi

# The newest Debian revision of the same upstream version that can be had: the
# Linux build's exact revision may have been superseded by a security update,
# and an archive may list a revision it does not serve.
fetch() {  # source package, upstream version
  local revision="" candidate
  for candidate in $( (apt-cache "${apt_options[@]}" showsrc "$1" 2>/dev/null || true) |
                      awk '/^Version:/ {print $2}' | (grep "^$2-" || true) | sort -V -r -u); do
    if (cd "$dir" && apt-get "${apt_options[@]}" -qq source --download-only "$1=$candidate" >/dev/null 2>&1); then
      revision="$candidate"
      break
    fi
  done
  [ -n "$revision" ] || { echo "cannot download a source of $1 $2 from Debian's archive" >&2; exit 3; }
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
for pair in "${missing[@]}"; do
  fetch "${pair%%:*}" "$(upstream "${pair#*:}")"
  touch "$dir/${pair%%:*}-$(upstream "${pair#*:}")/.cx-fetched"
  echo "source of ${pair%%:*} $(upstream "${pair#*:}") in $dir"
done
