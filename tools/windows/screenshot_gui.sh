#!/usr/bin/env bash
# Starts the Windows build of the configurator under Wine on an Xvfb display,
# in a program folder of its own with the shipped languages, and takes a
# screenshot of its main window into docs/screenshots/windows/main-window.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build-windows-gui/cx40215.exe ] || tools/windows/build.sh --gui
command -v xvfb-run >/dev/null && command -v import >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends xvfb xauth imagemagick >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp build-windows-gui/cx40215.exe "$work/"
cp -r share/LANGUAGE "$work/LANGUAGE"
mkdir -p docs/screenshots/windows
cat > "$work/shoot.sh" <<SHOT
#!/usr/bin/env bash
export WINEDEBUG=-all WINEPREFIX="$PWD/build-windows/wineprefix" LC_ALL=C.UTF-8
/usr/lib/wine/wine64 "$work/cx40215.exe" &
for _ in \$(seq 60); do
  [ -d "$work/PROJECTS" ] && break
  sleep 0.5
done
sleep 3  # the first paint after start-up
import -window root -crop 694x396+165+209 "$PWD/docs/screenshots/windows/main-window.png"
/usr/lib/wine/wineserver -k || true
SHOT
chmod +x "$work/shoot.sh"
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$work/shoot.sh"
echo "wrote docs/screenshots/windows/main-window.png"
