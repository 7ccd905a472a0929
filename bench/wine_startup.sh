#!/usr/bin/env bash
# The Windows program's start under Wine beside a minimal Qt-for-Windows
# program built the same way (static, the same Qt, the same flags): the start-up
# probe of the benchmarks, built for Windows, in its two modes, each timed from
# the moment before it is started to the end of its first paint on an Xvfb
# display; the runs alternate and the wine server stays up between them, so
# both sides pay the same. Needs Qt for Windows (tools/windows/build.sh --gui).
# Usage: bench/wine_startup.sh [RUNS]   (default 11)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-11}"
source tools/windows/common.sh
source tools/gui_steps.sh
tools/windows/build_qt.sh --check || { echo "Qt for Windows is not built: run tools/windows/build.sh --gui" >&2; exit 2; }
tools/deps.sh windows-gui
[ -f build-windows-gui/build.ninja ] || { echo "run tools/windows/build.sh --gui first" >&2; exit 2; }
cmake -S . -B build-windows-gui -DCX_BUILD_STARTUP_PROBE=ON >/dev/null
cmake --build build-windows-gui --target cx_startup_probe >/dev/null
probe="$PWD/build-windows-gui/bench/cx_startup_probe.exe"

start_wine_trial
make_wine_prefix
/usr/lib/wine/wineserver -p  # stays up between the runs
mkdir -p "$work/program"
timeout 60 "$wine" "$probe" full "$work/program" >/dev/null 2>&1 || true  # first start: fonts and prefix warmed

one() {  # mode...: prints the probe's time in us
  CX_PROBE_START_NS=$(date +%s%N) timeout 60 "$wine" "$probe" "$@" 2>/dev/null | tr -d '\r' | cut -d' ' -f1
}
full=() floor=()
for _ in $(seq "$runs"); do
  full+=("$(one full "$work/program")")
  floor+=("$(one floor)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
f=$(median "${full[@]}") g=$(median "${floor[@]}")
printf 'start under Wine to the first paint: %s us, the minimal Qt-for-Windows program %s us, ratio %s\n' \
  "$f" "$g" "$(awk -v a="$f" -v b="$g" 'BEGIN {printf "%.2f", a / b}')"
