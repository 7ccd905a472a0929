#!/usr/bin/env bash
# Builds the Windows installer from the program folder that
# `tools/windows/build.sh --gui` made (build-windows/CX40215-<version>-windows-x64/),
# with Debian's wixl: build-windows/CX40215-<version>-windows-x64.msi. It
# installs per machine into C:\Program Files\CX40215 with the marker that sends
# each user's data to %LOCALAPPDATA%\CX40215, adds a Start-menu shortcut and an
# uninstall entry with the program's icon, and replaces an older version in
# place. Silent installs: msiexec /i FILE.msi /qn.
#   tools/windows/msi.sh [--version X.Y.Z] [--out FILE]   (a later version, for trying upgrades)
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/windows/common.sh
msi_version="$version"
out_file="$PWD/build-windows/$package.msi"
while [ $# -gt 0 ]; do
  case "$1" in
    --version) msi_version="$2"; shift 2 ;;
    --out) out_file="$(realpath -m "$2")"; shift 2 ;;
    *) echo "usage: tools/windows/msi.sh [--version X.Y.Z] [--out FILE]" >&2; exit 2 ;;
  esac
done
folder="$PWD/build-windows/$package"
[ -f "$folder/cx40215.exe" ] || { echo "no $folder/cx40215.exe: run tools/windows/build.sh --gui first" >&2; exit 2; }
command -v wixl >/dev/null || tools/deps.sh windows-gui

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# wixl takes every path relative to the source file's folder. The installed
# program folder: the zip's, with the marker that sends each user's data to
# their own folder, and without MASTER and PROJECTS, which then live there.
cp share/icons/cx40215.ico "$work/cx40215.ico"
cp -r "$folder" "$work/p"
rm -rf "$work/p/MASTER" "$work/p/PROJECTS"
: > "$work/p/cx40215.installed"
folder="$work/p"

# A component's GUID that stays the same from build to build.
stable_guid() { python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, "cx40215:" + sys.argv[1])).upper())' "$1"; }
# One component per file, with an identifier from its path.
ident() { printf '%s' "$1" | tr -c 'A-Za-z0-9_.' '_'; }
emit_files() {  # folder relative to the program folder ("" for the top), indent
  local rel="$1" pad="$2" f name path id
  for f in "$folder/${rel:+$rel/}"*; do
    name="$(basename "$f")"
    path="${rel:+$rel/}$name"
    id="$(ident "$path")"
    if [ -d "$f" ]; then
      echo "$pad<Directory Id=\"d_$id\" Name=\"$name\">"
      if [ -z "$(ls -A "$f")" ]; then
        # wixl makes an empty folder only through a component of its own.
        echo "$pad  <Component Id=\"c_$id\" Guid=\"$(stable_guid "$path")\" Win64=\"yes\"><CreateFolder/></Component>"
      else
        emit_files "$path" "$pad  "
      fi
      echo "$pad</Directory>"
    else
      echo "$pad<Component Id=\"c_$id\" Guid=\"*\" Win64=\"yes\"><File Id=\"f_$id\" Name=\"$name\" Source=\"p/$path\" KeyPath=\"yes\"/></Component>"
    fi
  done
}
files_xml="$(emit_files "" "          ")"
# The feature lists every component.
mapfile -t components < <(printf '%s\n' "$files_xml" | sed -n 's/.*<Component Id="\([^"]*\)".*/\1/p')

cat > "$work/cx40215.wxs" <<EOF
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="CX40215 Configurator" Language="1033" Version="$msi_version"
           Manufacturer="CX40215 configurator developers" UpgradeCode="6C3E2A51-8E0B-4F4B-9E36-2F0A7B1C4D15">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="CX40215 Configurator $msi_version" Comments="Configurator for DALI / DeviceNet slave converters"/>
    <MajorUpgrade DowngradeErrorMessage="A newer version of the CX40215 Configurator is already installed."/>
    <Media Id="1" Cabinet="cx40215.cab" EmbedCab="yes"/>
    <Icon Id="cx40215.ico" SourceFile="cx40215.ico"/>
    <Property Id="ARPPRODUCTICON" Value="cx40215.ico"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="CX40215">
$files_xml
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="c_shortcut" Guid="*" Win64="yes">
          <Shortcut Id="s_cx40215" Name="CX40215 Configurator" Description="Configure DALI / DeviceNet slave converters"
                    Target="[INSTALLDIR]cx40215.exe" WorkingDirectory="INSTALLDIR" Icon="cx40215.ico"/>
          <RegistryValue Root="HKLM" Key="Software\\CX40215\\Configurator" Name="Shortcut" Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Configurator" Title="CX40215 Configurator" Level="1">
$(for c in "${components[@]}"; do echo "      <ComponentRef Id=\"$c\"/>"; done)
      <ComponentRef Id="c_shortcut"/>
    </Feature>
  </Product>
</Wix>
EOF
(cd "$work" && wixl -a x64 -o "$out_file" cx40215.wxs)
echo "built $out_file ($(du -k "$out_file" | cut -f1) KiB)"
