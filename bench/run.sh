#!/usr/bin/env bash
# Builds a release build in build-bench/, runs the benchmarks and prints one table.
# Usage: bench/run.sh [RUNS]   (RUNS: whole-process runs per measurement, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-20}"

tools/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target cx_bench_core cx_bench_ui cx_startup_probe cx40215-cli >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Google Benchmark results, "name,real_time" in the unit each benchmark reports.
gbench() { "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR>1 && $1 !~ /^"?name/ {gsub(/"/,"",$1); print $1" "$3" "$5}'; }

# Median wall time in microseconds of RUNS runs of a command.
median_us() {
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

row() { printf '| %-48s | %12s | %12s | %12s | %-16s | %-4s |\n' "$@"; }
ok_if() { awk -v a="$1" -v b="$2" 'BEGIN {print (a <= b) ? "yes" : "NO"}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

row "measurement" "value" "reference" "ratio" "target" "met"
row "---" "---" "---" "---" "---" "---"

while read -r name time unit; do
  case "$name" in
    BM_Load_Language_File) label="load a full 1800-line language file";;
    BM_Build_Image) label="read both files, build the image in memory";;
    BM_List_10000_Configurations) label="list 10,000 configurations (core)";;
    *) label="$name";;
  esac
  us=$(awk -v t="$time" -v u="$unit" 'BEGIN {f = (u=="ns") ? 0.001 : (u=="ms") ? 1000 : (u=="s") ? 1e6 : 1; printf "%.0f", t * f}')
  if [ "$name" = BM_List_10000_Configurations ]; then
    row "$label" "${us} us" "" "" "(part of below)" ""
  elif [ "$name" = BM_Load_Language_File ]; then
    row "$label" "${us} us" "" "" "< 100 us" "$(ok_if "$us" 99)"
  else
    row "$label" "${us} us" "" "" "< 1000 us" "$(ok_if "$us" 1000)"
  fi
done < <(gbench build-bench/bench/cx_bench_core)

# Each window from show() to its first paint, after the start (the open dialog on
# 1,000 configurations, the DALI window with its 64 rows, the options window with
# its language list); one frame at 60 Hz is 16,667 us.
while read -r name time unit; do
  us=$(awk -v t="$time" -v u="$unit" 'BEGIN {f = (u=="ns") ? 0.001 : (u=="ms") ? 1000 : 1; printf "%.0f", t * f}')
  case "$name" in
    BM_Open_Dialog_10000) row "open dialog on 10,000 configurations" "${us} us" "" "" "< 100000 us" "$(ok_if "$us" 100000)";;
    BM_Open_Window/*) row "window open to painted: ${name#BM_Open_Window/}" "${us} us" "" "" "< 16000 us" "$(ok_if "$us" 16000)";;
    BM_First_Open/*) row "first opening, controls made: ${name#BM_First_Open/}" "${us} us" "" "" "< 16000 us" "$(ok_if "$us" 16000)";;
  esac
done < <(gbench build-bench/bench/cx_bench_ui)

# Start-up to the first paint of the main window, every window created as at
# start, against a minimal Qt Widgets program that paints one window of the
# main window's size with one label in the program's font. Runs alternate, so
# both see the same machine, and each pair gives a ratio: the figure is the
# median of those ratios (this machine's speed drifts by a third between
# batches of starts, which a pair shares and a ratio of two medians does not).
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The first and third quartiles of the pairs' ratios: how far one batch of pairs may move a median.
middle_half() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int(NR/4)+1] " to " a[int(3*NR/4)+1]}'; }
mkdir -p "$work/program"
full_us=() floor_us=() full_kb=() floor_kb=() time_ratios=() peak_ratios=()
# Each probe times itself from the moment before it is started to the end of
# its first paint (what it does after, closing its windows, is no part of a start).
for _ in $(seq "$runs"); do
  read -r us kb < <(CX_PROBE_START_NS=$(date +%s%N) build-bench/bench/cx_startup_probe full "$work/program" 2>/dev/null)
  full_us+=("$us"); full_kb+=("$kb")
  read -r floor_pair_us floor_pair_kb < <(CX_PROBE_START_NS=$(date +%s%N) build-bench/bench/cx_startup_probe floor 2>/dev/null)
  floor_us+=("$floor_pair_us"); floor_kb+=("$floor_pair_kb")
  time_ratios+=("$(ratio "$us" "$floor_pair_us")"); peak_ratios+=("$(ratio "$kb" "$floor_pair_kb")")
done
r=$(median "${time_ratios[@]}")
row "start-up to first paint vs the floor program" "$(median "${full_us[@]}") us" "$(median "${floor_us[@]}") us" "$r" "ratio <= 1.10" "$(ok_if "$r" 1.10)"
row "  its pairs' middle half" "" "" "$(middle_half "${time_ratios[@]}")" "(recorded)" ""
r=$(median "${peak_ratios[@]}")
row "peak memory at first paint vs the floor program" "$(median "${full_kb[@]}") kB" "$(median "${floor_kb[@]}") kB" "$r" "ratio <= 1.10" "$(ok_if "$r" 1.10)"

build-bench/cx40215-cli --root "$work/program" new Plant1 >/dev/null
build-bench/cx40215-cli --root "$work/program" set Plant1 MTCPs_IP4=20 >/dev/null
build-bench/cx40215-cli --root "$work/program" select Plant1 0-55 >/dev/null
project="$work/program/PROJECTS/Plant1"
# Alternating, a ratio for each pair, as for the start-up. The tool's start alone
# (--version: loaded, initialised, its options set up, nothing read) is timed
# beside them, so the table shows how much of a build's figure any command pays.
cli_us=() cat_runs_us=() cli_ratios=() start_us=() start_ratios=()
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  build-bench/cx40215-cli --root "$work/program" build Plant1 >/dev/null 2>&1
  t1=$(date +%s%N)
  cat "$project/ParGen.xml" "$project/DALI_Access.xml" >/dev/null 2>&1
  t2=$(date +%s%N)
  build-bench/cx40215-cli --version >/dev/null 2>&1
  t3=$(date +%s%N)
  cli_us+=($(( (t1 - t0) / 1000 ))); cat_runs_us+=($(( (t2 - t1) / 1000 ))); start_us+=($(( (t3 - t2) / 1000 )))
  cli_ratios+=("$(ratio "$(( t1 - t0 ))" "$(( t2 - t1 ))")"); start_ratios+=("$(ratio "$(( t3 - t2 ))" "$(( t2 - t1 ))")")
done
r=$(median "${cli_ratios[@]}")
row "cx40215-cli build vs cat of the two files" "$(median "${cli_us[@]}") us" "$(median "${cat_runs_us[@]}") us" "$r" "ratio <= 1.5" "$(ok_if "$r" 1.5)"
row "  its pairs' middle half" "" "" "$(middle_half "${cli_ratios[@]}")" "(recorded)" ""
row "  the tool's start alone (--version) vs cat" "$(median "${start_us[@]}") us" "$(median "${cat_runs_us[@]}") us" "$(median "${start_ratios[@]}")" "(recorded)" ""

# Fleet commissioning: a 1,000-row site plan applied to an empty program folder
# (1,000 configurations, images and maps exports), then a changed plan compared
# with the 1,000 configurations (a dry run), with the peak memory of each.
python3 - "$work/plan.csv" "$work/plan2.csv" "$work/plan20k.csv" <<'PY'
import sys
rows = [f"Site {i:04d},10.{i // 250}.{i % 250}.10,{i % 64},250K,\"0-{i % 56}\"" for i in range(1000)]
open(sys.argv[1], "w").write("Name,IP,Node,Baudrate,DALI\n" + "\n".join(rows) + "\n")
large = [f"Site {i:05d},10.{i // 250}.{i % 250}.10,{i % 64},250K,0-{i % 56}" for i in range(20000)]
open(sys.argv[3], "w").write("Name,IP,Node,Baudrate,DALI\n" + "\n".join(large) + "\n")
changed = [r.replace(",250K,", ",500K,") if i % 2 else r for i, r in enumerate(rows)]
open(sys.argv[2], "w").write("Name,IP,Node,Baudrate,DALI\n" + "\n".join(changed) + "\n")
PY
peak_kb() { python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"; }
apply_us=()
for n in 1 2 3; do
  rm -rf "$work/fleet$n" && mkdir -p "$work/fleet$n/maps"
  t0=$(date +%s%N)
  build-bench/cx40215-cli --root "$work/fleet$n" plan apply "$work/plan.csv" --maps "$work/fleet$n/maps" >/dev/null
  apply_us+=($(( ($(date +%s%N) - t0) / 1000 )))
done
apply=$(printf '%s\n' "${apply_us[@]}" | sort -n | sed -n 2p)
row "plan apply, 1,000 new rows with images and maps" "${apply} us" "" "" "< 3000000 us" "$(ok_if "$apply" 3000000)"
dry=$(median_us build-bench/cx40215-cli --root "$work/fleet1" plan apply "$work/plan2.csv" --dry-run)
row "plan apply --dry-run of 1,000 rows against 1,000" "${dry} us" "" "" "(recorded)" ""
# A large site: checking and applying grow linearly with the rows.
dry_1k=$(median_us build-bench/cx40215-cli --root "$work/fleet1" plan apply "$work/plan.csv" --dry-run)
rm -rf "$work/fleet20k" && mkdir -p "$work/fleet20k"
t0=$(date +%s%N)
build-bench/cx40215-cli --root "$work/fleet20k" plan apply "$work/plan20k.csv" >/dev/null
apply_20k=$(( ($(date +%s%N) - t0) / 1000 ))
r=$(ratio "$apply_20k" "$apply")
row "plan apply, 20,000 new rows vs 1,000" "${apply_20k} us" "${apply} us" "$r" "<= 20 x" "$(ok_if "$r" 20)"
t0=$(date +%s%N)
build-bench/cx40215-cli --root "$work/fleet20k" plan apply "$work/plan20k.csv" --dry-run >/dev/null
dry_20k=$(( ($(date +%s%N) - t0) / 1000 ))
r=$(ratio "$dry_20k" "$dry_1k")
row "plan apply --dry-run, 20,000 rows vs 1,000" "${dry_20k} us" "${dry_1k} us" "$r" "<= 20 x" "$(ok_if "$r" 20)"
rm -rf "$work/fleet20k"
rm -rf "$work/fleet2" && mkdir -p "$work/fleet2"
row "peak memory of plan apply, 1,000 rows" "$(peak_kb build-bench/cx40215-cli --root "$work/fleet2" plan apply "$work/plan.csv") kB" "" "" "(recorded)" ""
row "peak memory of the 1,000-row dry run" "$(peak_kb build-bench/cx40215-cli --root "$work/fleet1" plan apply "$work/plan2.csv" --dry-run) kB" "" "" "(recorded)" ""

# The Windows download, where tools/windows/build.sh --gui has built it.
exe=build-windows-gui/cx40215.exe
zip=$(ls build-windows/CX40215-*-windows-x64.zip 2>/dev/null | head -1)
if [ -f "$exe" ] && [ -n "$zip" ]; then
  exe_kb=$(( $(stat -c %s "$exe") / 1024 )); zip_kb=$(( $(stat -c %s "$zip") / 1024 ))
  row "Windows program cx40215.exe" "${exe_kb} kB" "" "" "<= 20480 kB" "$(ok_if "$exe_kb" 20480)"
  row "Windows zip" "${zip_kb} kB" "" "" "<= 8192 kB" "$(ok_if "$zip_kb" 8192)"
else
  row "Windows program and zip" "(not built)" "" "" "build.sh --gui" ""
fi

echo
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
