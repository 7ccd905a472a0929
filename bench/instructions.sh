#!/usr/bin/env bash
# Where a start of the configurator goes, in instructions (callgrind counts them
# the same on every run, unlike time): one run of the start-up probe of the
# configurator and one of the floor program (bench/Startup_Probe.cpp), each from
# its start through its first paint to its end, and the program's own parts of
# the configurator's run (inclusive counts: what each costs with all it calls).
# Usage: bench/instructions.sh   (builds build-bench/ as bench/run.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 3; }
tools/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target cx_startup_probe >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"

count() {  # KIND: the run's total instructions, in millions
  valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" build-bench/bench/cx_startup_probe "$1" "$work/program" \
    >/dev/null 2>&1
  awk '/^(summary|totals):/ {printf "%.1f\n", $2 / 1e6; exit}' "$work/$1.out"
}
full=$(count full)
floor=$(count floor)
printf '%-58s %10s\n' "run" "M instr."
printf '%-58s %10s\n' "configurator: start, first paint, end" "$full"
printf '%-58s %10s\n' "floor program: start, first paint, end" "$floor"
echo
echo "The configurator's run, the largest parts (inclusive, M instructions):"
callgrind_annotate --inclusive=yes --threshold=100 "$work/full.out" 2>/dev/null |
  grep -E 'TFTesselleFirmWare::|Create_Windows|Set_Lang|Finish_Font_Warm_Up|QFontDatabase::|QLabel::sizeHint|QWidget::event|Run_Startup' |
  awk '{gsub(/,/, "", $1); name = $0; sub(/^[^ ]+ +(\([^)]*\) +)?/, "", name); sub(/^[^:]*:/, "", name); sub(/\(.*/, "", name)
        if (name != last) printf "  %8.1f  %s\n", $1 / 1e6, name; last = name}' |
  head -12
