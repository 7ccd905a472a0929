#!/usr/bin/env bash
# Builds a release build in build-bench/, runs the benchmarks and prints one
# table: each figure beside its floor (a program that does the same work and
# nothing else), the median of the pair ratios with their first and third
# quartiles, its target and whether it is met.
# Usage: bench/run.sh [--quick]
#   --quick  a few pairs and runs each, to try the script: too few for a verdict
#
# Whole processes are started and timed by a spawner of our own
# (bench/spawn.c: posix_spawn, the monotonic clock from spawn to wait4, the
# order swapped every pair), never by a shell's clock. A ratio is taken pair by
# pair, as this machine's speed drifts between batches of runs.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
if [ "$quick" = 1 ]; then
  startup_pairs=20 cli_pairs=30 apply_pairs=4 growth_pairs=2 site_pairs=2 runs=2
else
  startup_pairs=200 cli_pairs=300 apply_pairs=30 growth_pairs=10 site_pairs=10 runs=5
fi

tools/deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCX_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target cx_bench_core cx_bench_ui cx_startup_probe cx_site_probe cx40215-cli cx_bench_spawn \
  cx_floor_build cx_floor_build_xml cx_floor_apply cx_floor_history cx_floor_list_then cx_floor_hello cx_floor_report cx_floor_check cx_bench_plan_workers >/dev/null
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
bin="$PWD/build-bench"
cli="$bin/cx40215-cli"
spawn="$bin/bench/cx_bench_spawn"
# A folder on the disk the build is on, and one in memory.
disk="$(mktemp -d "$PWD/build-bench/bench-disk.XXXXXX")"
mem="$(mktemp -d /dev/shm/cx40215-bench.XXXXXX)"
trap 'rm -rf "$disk" "$mem"' EXIT
disk_kind="$(stat -f -c %T "$disk")"
mem_kind="$(stat -f -c %T "$mem")"

row() { printf '| %-58s | %12s | %12s | %6s | %-13s | %-11s | %-4s |\n' "$@"; }
ok_if() { awk -v a="$1" -v b="$2" 'BEGIN {print (a <= b) ? "yes" : "NO"}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Pairs of A and B through the spawner; prints the row with the time figures.
#   pair_row LABEL UNIT_OF_B TARGET PAIRS [spawner options] -- A... -- B...
pair_row() {
  local label="$1" target="$2" pairs="$3"
  shift 3
  read -r ta tb r q1 q3 _ < <("$spawn" "$pairs" "$@" | bench/pairs.py)
  row "$label" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "<= $target" "$(ok_if "$r" "$target")"
}
# The median time of RUNS runs of one command, in us: median_us SETUP COMMAND...
median_us() {
  local setup="$1"
  shift
  "$spawn" "$runs" --single --setup-a "$setup" -- "$@" | bench/pairs.py --single | awk '{print $1}'
}

if [ "$quick" = 1 ]; then
  echo "QUICK RUN: $startup_pairs start-up pairs, $cli_pairs command-line pairs, $apply_pairs plan pairs, $runs runs" \
       "for the rest: too few for the targets' verdict"
fi
echo "disk: $disk_kind ($disk); memory: $mem_kind"
echo
row "measurement" "value" "floor" "ratio" "middle half" "target" "met"
row "---" "---" "---" "---" "---" "---" "---"

# In-process benchmarks (Google Benchmark), in the unit each reports.
gbench() { "$@" --benchmark_format=csv 2>/dev/null | awk -F, 'NR>1 && $1 !~ /^"?name/ {gsub(/"/,"",$1); print $1" "$3" "$5}'; }
as_us() { awk -v t="$1" -v u="$2" 'BEGIN {f = (u=="ns") ? 0.001 : (u=="ms") ? 1000 : (u=="s") ? 1e6 : 1; printf "%.0f", t * f}'; }
while read -r name time unit; do
  us=$(as_us "$time" "$unit")
  case "$name" in
    BM_Load_Language_File) row "load a full 1800-line language file" "${us} us" "" "" "" "< 100 us" "$(ok_if "$us" 99)";;
    BM_Build_Image) row "read both files, build the image in memory" "${us} us" "" "" "" "< 1000 us" "$(ok_if "$us" 1000)";;
    BM_List_10000_Configurations) row "list 10,000 configurations (core)" "${us} us" "" "" "" "(recorded)" "";;
    BM_State_Of/0) row "state of a converter, loaded 50 times, current" "${us} us" "" "" "" "(recorded)" "";;
    BM_Read_Site_Row/0) row "  the site table's row of it (cells, state, last update)" "${us} us" "" "" "" "(recorded)" "";;
    BM_Read_Site_Row/1) row "  the same row, its files changed since loaded" "${us} us" "" "" "" "(recorded)" "";;
  esac
done < <(gbench "$bin/bench/cx_bench_core")
# Each window from show() to its first paint; one frame at 60 Hz is 16,667 us.
while read -r name time unit; do
  us=$(as_us "$time" "$unit")
  case "$name" in
    BM_Open_Dialog_10000) row "open dialog on 10,000 configurations" "${us} us" "" "" "" "< 100000 us" "$(ok_if "$us" 100000)";;
    BM_Open_Dialog_20000_Painted) open_20000="$us";;
    BM_Open_Dialog_20000_Bins_Looked_At) open_looked="$us";;
    BM_Open_Dialog_20000_Floor/Names) open_floor="$us";;
    BM_Open_Dialog_20000_Floor/With_Bin) open_floor_bin="$us";;
    BM_Open_Window/*) row "window open to painted: ${name#BM_Open_Window/}" "${us} us" "" "" "" "< 16000 us" "$(ok_if "$us" 16000)";;
    BM_First_Open/*) row "first opening, controls made: ${name#BM_First_Open/}" "${us} us" "" "" "" "< 16000 us" "$(ok_if "$us" 16000)";;
  esac
done < <(gbench "$bin/bench/cx_bench_ui")
row "open dialog on 20,000 to its first paint vs a list view" "${open_20000} us" "${open_floor} us" \
  "$(ratio "$open_20000" "$open_floor")" "" "<= 2.0, < 30000 us" \
  "$(awk -v a="$open_20000" -v b="$open_floor" 'BEGIN {print (a <= 2 * b && a < 30000) ? "yes" : "NO"}')"
row "  the same vs a list view that also looks at each bin" "${open_20000} us" "${open_floor_bin} us" \
  "$(ratio "$open_20000" "$open_floor_bin")" "" "(recorded)" ""
row "  until every bin is looked at (aside) vs that list view" "${open_looked} us" "${open_floor_bin} us" \
  "$(ratio "$open_looked" "$open_floor_bin")" "" "(recorded)" ""

# Start-up to the first paint of the main window (every window created as at
# start) against a window of the same size that shows the main window's texts
# as plain labels in the same fonts, sizes and places; each probe reports from
# the spawner's clock to the end of its first paint, and its peak memory then.
probe="$bin/bench/cx_startup_probe"
mkdir -p "$mem/program"
"$probe" describe "$mem/program" >"$mem/texts.tsv" 2>/dev/null
read -r ta tb r q1 q3 ma mb mr m1 m3 < <("$spawn" "$startup_pairs" --capture -- "$probe" full "$mem/program" -- \
  "$probe" floor "$mem/texts.tsv" | bench/pairs.py --capture)
row "start-up to first paint ($(wc -l <"$mem/texts.tsv") texts)" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "<= 1.10" "$(ok_if "$r" 1.10)"
row "peak memory at first paint" "${ma} kB" "${mb} kB" "$mr" "$m1 to $m3" "<= 1.10" "$(ok_if "$mr" 1.10)"
read -r ta tb r q1 q3 _ < <("$spawn" "$startup_pairs" --capture -- "$probe" floor "$mem/texts.tsv" -- "$probe" floor |
  bench/pairs.py --capture)
row "  the floor itself against a window of one label" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""

# The command-line tool. A configuration of 56 devices, on a root in memory, so
# that the disk's flushes do not decide (and on the disk, recorded).
for root in "$mem/cli" "$disk/cli"; do
  "$cli" --root "$root" new Plant1 >/dev/null
  "$cli" --root "$root" set Plant1 MTCPs_IP4=20 >/dev/null
  "$cli" --root "$root" select Plant1 0-55 >/dev/null
done
pair_row "cx40215-cli build ($mem_kind) vs reading, writing, 2 flushes" 2.0 "$cli_pairs" -- \
  "$cli" --root "$mem/cli" build Plant1 -- "$bin/bench/cx_floor_build" "$mem/cli/PROJECTS/Plant1"
read -r ta tb r q1 q3 _ < <("$spawn" "$cli_pairs" -- "$cli" --root "$mem/cli" build Plant1 -- \
  "$bin/bench/cx_floor_build_xml" "$mem/cli/PROJECTS/Plant1" | bench/pairs.py)
row "  the same vs a floor that also parses both files (pugixml)" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
read -r ta tb r q1 q3 _ < <("$spawn" "$cli_pairs" -- "$cli" --root "$disk/cli" build Plant1 -- \
  "$bin/bench/cx_floor_build" "$disk/cli/PROJECTS/Plant1" | bench/pairs.py)
row "  the same on $disk_kind" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
pair_row "the tool's start (--version) vs a C++ hello linked alike" 1.4 "$cli_pairs" -- "$cli" --version -- \
  "$bin/bench/cx_floor_hello"
# The HTTP library stays unloaded until a version check asks: what loading it at start would cost.
if curl_lib="$(ldconfig -p | awk '/libcurl\.so\.4 / {print $NF; exit}')" && [ -n "$curl_lib" ]; then
  read -r ta tb r q1 q3 _ < <("$spawn" "$cli_pairs" -- /usr/bin/env LD_PRELOAD="$curl_lib" "$cli" --root "$mem/cli" list -- \
    /usr/bin/env "$cli" --root "$mem/cli" list | bench/pairs.py)
  row "  list with libcurl loaded at start vs as built" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
fi

# The update record of a configuration updated 100,000 times (19 MB): history
# prints each attempt as it reads it, against a floor that splits the same
# lines and prints the same bytes; its peak memory beside the floor's.
"$cli" --root "$mem/hist" new Hall >/dev/null
python3 - "$mem/hist/PROJECTS/Hall/Update_Log.csv" <<'PY'
import sys
rows = []
for i in range(100000):
    failed = i % 3 == 0
    rows.append(f"2026-12-{1 + i % 28:02d}T10:{i % 60:02d}:07+01:00,engineer,LAPTOP-{i % 7},1.4.0,10.0.{i % 250}.{i % 200},"
                f"{i % 3},1,0x{i:08X},{i * 7919:064x},/opt/tool/Ethernet_Update,{'status 2' if failed else 'finished'},"
                f"{'The update tool ended with status 2' if failed else ''}\r\n")
head = "\ufeffTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,Reason\r\n"
open(sys.argv[1], "w", newline="").write(head + "".join(rows))
PY
read -r ta tb r q1 q3 ma mb mr m1 m3 < <("$spawn" "$cli_pairs" -- "$cli" --root "$mem/hist" history Hall -- \
  "$bin/bench/cx_floor_history" "$mem/hist/PROJECTS/Hall/Update_Log.csv" | bench/pairs.py)
row "history of 100,000 attempts vs splitting and printing them" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "<= 2.0" "$(ok_if "$r" 2.0)"
row "  its peak memory (the floor's beside it)" "${ma} kB" "${mb} kB" "$mr" "$m1 to $m3" "<= 40960 kB" "$(ok_if "$ma" 40960)"

# Plans: 1,000 and 20,000 rows, each configuration with its address, node,
# bit rate and devices; a changed copy of each (every other row a new bit rate).
python3 - "$mem" <<'PY'
import sys
for n in (1000, 20000):
    rows = [f"Site {i:05d},10.{i // 250 % 250}.{i % 250}.{10 + i // 62500},{i % 64},250K,0-{i % 56}" for i in range(n)]
    head = "Name,IP,Node,Baudrate,DALI\n"
    open(f"{sys.argv[1]}/plan{n}.csv", "w").write(head + "\n".join(rows) + "\n")
    changed = [r.replace(",250K,", ",500K,") if i % 2 else r for i, r in enumerate(rows)]
    open(f"{sys.argv[1]}/changed{n}.csv", "w").write(head + "\n".join(changed) + "\n")
PY
workers=$(( $(nproc) * 2 ))
[ "$workers" -lt 4 ] && workers=4
[ "$workers" -gt 16 ] && workers=16
for place in "$disk" "$mem"; do
  kind=$([ "$place" = "$disk" ] && echo "$disk_kind" || echo "$mem_kind")
  # On tmpfs 4, and 3 once the rows' own work is cut further (docs/quality.md).
  target=$([ "$place" = "$disk" ] && echo 1.1 || echo 4)
  pair_row "plan apply, 1,000 new rows ($kind) vs the same files, flushes" "$target" "$apply_pairs" \
    --setup-a "rm -rf '$place/a'" --setup-b "rm -rf '$place/b' && mkdir '$place/b'" -- "$cli" --root "$place/a" plan apply "$mem/plan1000.csv" -- \
    "$bin/bench/cx_floor_apply" "$place/b/PROJECTS" 1000 "$workers"
done
# Where more workers stop helping (the tool takes $workers here).
for place in "$disk" "$mem"; do
  kind=$([ "$place" = "$disk" ] && echo "$disk_kind" || echo "$mem_kind")
  line=""
  for w in 1 4 8 16 32; do
    us=$(median_us "rm -rf '$place/w'" "$bin/bench/cx_bench_plan_workers" "$place/w" "$mem/plan1000.csv" "$w")
    line="$line $w:$(( us / 1000 ))"
  done
  row "  1,000 rows ($kind), ms by workers:$line" "" "" "" "" "(recorded)" ""
done
row "  peak memory of plan apply, 1,000 rows" "$("$spawn" 1 --single --setup-a "rm -rf '$mem/a'" -- "$cli" --root "$mem/a" plan apply \
  "$mem/plan1000.csv" | awk '{print $2}') kB" "" "" "" "(recorded)" ""

# Growth: the time per item with 20,000 against the time per item with 1,000,
# in memory (folders of 1,000 and 20,000 configurations made by the plans):
# alternating pairs of the large run (A) and the small one (B), each pair's
# ratio scaled by the items' ratio.
#   growth_row LABEL ITEMS_A ITEMS_B TARGET [spawner options] -- A... -- B...
growth_row() {
  local label="$1" na="$2" nb="$3" target="$4" scale r
  shift 4
  read -r ta tb r q1 q3 _ < <("$spawn" "$growth_pairs" "$@" | bench/pairs.py)
  scale=$(awk -v a="$na" -v b="$nb" 'BEGIN {print b / a}')
  r=$(awk -v r="$r" -v s="$scale" 'BEGIN {printf "%.2f", r * s}')
  q1=$(awk -v r="$q1" -v s="$scale" 'BEGIN {printf "%.2f", r * s}')
  q3=$(awk -v r="$q3" -v s="$scale" 'BEGIN {printf "%.2f", r * s}')
  if [ "$target" = - ]; then
    row "$label" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
  else
    row "$label" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "<= $target" "$(ok_if "$r" "$target")"
  fi
}
growth_row "growth: plan apply, per row at 20,000 vs 1,000" 20000 1000 1.5 \
  --setup-a "rm -rf '$mem/g20000'" --setup-b "rm -rf '$mem/g1000'" -- \
  "$cli" --root "$mem/g20000" plan apply "$mem/plan20000.csv" -- "$cli" --root "$mem/g1000" plan apply "$mem/plan1000.csv"
"$cli" --root "$mem/g1000" plan apply "$mem/plan1000.csv" >/dev/null
"$cli" --root "$mem/g20000" plan apply "$mem/plan20000.csv" >/dev/null
# A site of 20,000 configurations: the dry run of a changed sheet, and the
# export, against a floor that reads the sheet, checks each row's cells and
# parses both files of each row's configuration (on one thread; on the tool's
# workers, recorded).
pair_row "plan apply --dry-run, 20,000 rows vs reading, parsing (1 thread)" 3 "$site_pairs" -- \
  "$cli" --root "$mem/g20000" plan apply "$mem/changed20000.csv" --dry-run -- \
  "$bin/bench/cx_floor_check" "$mem/g20000/PROJECTS" "$mem/changed20000.csv" 1
read -r ta tb r q1 q3 _ < <("$spawn" "$site_pairs" -- "$cli" --root "$mem/g20000" plan apply "$mem/changed20000.csv" --dry-run -- \
  "$bin/bench/cx_floor_check" "$mem/g20000/PROJECTS" "$mem/changed20000.csv" "$workers" | bench/pairs.py)
row "  the same, the floor on $workers threads" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
pair_row "plan export, 20,000 configurations vs the same floor (1 thread)" 3 "$site_pairs" -- \
  "$cli" --root "$mem/g20000" plan export -- \
  "$bin/bench/cx_floor_check" "$mem/g20000/PROJECTS" "$mem/plan20000.csv" 1
growth_row "growth: plan apply --dry-run, per row" 20000 1000 1.5 -- \
  "$cli" --root "$mem/g20000" plan apply "$mem/changed20000.csv" --dry-run -- \
  "$cli" --root "$mem/g1000" plan apply "$mem/changed1000.csv" --dry-run
growth_row "growth: list, per configuration" 20000 1000 1.5 -- \
  "$cli" --root "$mem/g20000" list -- "$cli" --root "$mem/g1000" list
growth_row "growth: plan export, per configuration" 20000 1000 1.5 -- \
  "$cli" --root "$mem/g20000" plan export -- "$cli" --root "$mem/g1000" plan export
mapfile -t names_1000 < <(awk -F, 'NR > 1 {print $1}' "$mem/plan1000.csv")
mapfile -t names_20000 < <(awk -F, 'NR > 1 {print $1}' "$mem/plan20000.csv")
growth_row "growth: report, per configuration" 20000 1000 1.5 -- \
  "$cli" --root "$mem/g20000" report "${names_20000[@]}" -- "$cli" --root "$mem/g1000" report "${names_1000[@]}"
# The commissioning record of a site: 20,000 configurations written in 100 parts against a floor
# that parses the same files and streams the same bytes (the parts one after another); its peak
# memory against 50 MB, whatever the site's size.
printf '%s\n' "${names_20000[@]}" >"$mem/names20000.txt"
mkdir -p "$mem/record20000" "$mem/record1000"
"$cli" --root "$mem/g20000" report "${names_20000[@]}" -o "$mem/record20000/record.html" >/dev/null
cat "$mem"/record20000/record-*.html >"$mem/record-bytes.html"
read -r ta tb r q1 q3 ma mb mr m1 m3 < <("$spawn" "$growth_pairs" -- \
  "$cli" --root "$mem/g20000" report "${names_20000[@]}" -o "$mem/record20000/record.html" -- \
  "$bin/bench/cx_floor_report" "$mem/g20000/PROJECTS" "$mem/names20000.txt" "$mem/record-bytes.html" "$mem/record-floor.out" |
  bench/pairs.py)
row "report, 20,000 configurations ($mem_kind) vs parsing, streaming" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "<= 3" "$(ok_if "$r" 3)"
row "  peak memory of that report" "${ma} kB" "${mb} kB" "$mr" "$m1 to $m3" "<= 51200 kB" "$(ok_if "$ma" 51200)"
# Printed to PDF by a browser, no network: the whole record of 1,000 (its 5 parts one after
# another), and one part of the 20,000 (every part holds 200 configurations, as this one).
if command -v chromium >/dev/null 2>&1; then
  "$cli" --root "$mem/g1000" report "${names_1000[@]}" -o "$mem/record1000/record.html" >/dev/null
  print_parts() {
    local profile="$mem/chromium-profile"
    for part in "$@"; do
      timeout 300 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$profile" \
        --no-pdf-header-footer --print-to-pdf="$part.pdf" "file://$part" >/dev/null 2>&1 || return 1
    done
  }
  export -f print_parts
  export mem
  # The browser's own share: as many pages of one line each, printed one after another as
  # the parts are (its start-up, once a part), paired with the record's parts.
  for k in 1 2 3 4 5; do echo '<!DOCTYPE html><html><body><p>1</p></body></html>' >"$mem/record1000/empty-$k.html"; done
  read -r ta tb r q1 q3 _ < <("$spawn" "$runs" -- "$BASH" -c 'print_parts "$@"' print "$mem"/record1000/record-?.html -- \
    "$BASH" -c 'print_parts "$@"' print "$mem"/record1000/empty-?.html | bench/pairs.py)
  row "print to PDF: record of 1,000 (5 parts, chromium)" "${ta} us" "" "" "" "< 60000000 us" "$(ok_if "$ta" 60000000)"
  row "  the same number of one-line pages (start-up alone)" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "(recorded)" ""
  us=$(median_us true "$BASH" -c 'print_parts "$@"' print "$mem/record20000/record-001.html")
  row "print to PDF: one part (200) of the 20,000" "${us} us" "" "" "" "< 60000000 us" "$(ok_if "$us" 60000000)"
else
  row "print to PDF (chromium)" "(not installed)" "" "" "" "tools/deps.sh test" ""
fi
# The site window on 1,000 and 20,000 configurations (a third never loaded, a third loaded
# with an image not kept, a third whose last attempt failed), from the click that opens it to
# the paint that shows its rows, against a floor: a plain table view of the window's size (a
# string model, sorted and filtered through a proxy) showing the same strings from memory.
# Each probe reports from its own clock; the spawner alternates them.
python3 - "$mem/g1000/PROJECTS" "$mem/g20000/PROJECTS" <<'PY'
import os, sys
head = ("\ufeffTime,User,Computer,Version,Address,Option,Read_Back,Image_Checksum,Image_SHA256,Tool,Outcome,Reason,"
        "Loaded_Image,Firmware_SHA256,Firmware_Size,Forced\r\n")
for projects in sys.argv[1:]:
    for i, name in enumerate(sorted(os.listdir(projects))):
        if i % 3 == 0 or name.startswith("."):
            continue
        sha = f"{i * 7919:064x}"
        lines = [f"2026-12-{1 + i % 28:02d}T10:{i % 60:02d}:07+01:00,engineer,LAPTOP-{i % 7},1.4.0,10.0.{i % 250}.{i % 200},"
                 f"2,1,0x{i:08X},{sha},/opt/tool/Ethernet_Update,finished,,loaded/{sha}.bin,,,\r\n"]
        if i % 3 == 2:
            lines.append(f"2026-12-{1 + i % 28:02d}T11:{i % 60:02d}:07+01:00,engineer,LAPTOP-{i % 7},1.4.0,10.0.{i % 250}.{i % 200},"
                         f"2,1,0x{i:08X},{sha},/opt/tool/Ethernet_Update,status 2,The update tool ended with status 2,,,,\r\n")
        with open(os.path.join(projects, name, "Update_Log.csv"), "w", newline="") as f:
            f.write(head + "".join(lines))
PY
site_probe="$bin/bench/cx_site_probe"
for n in 1000 20000; do "$site_probe" describe "$mem/g$n" >"$mem/site$n.tsv" 2>/dev/null; done
# site_row LABEL CONFIGURATIONS FIGURE TARGET_US
site_row() {
  read -r ta tb r q1 q3 ma mb mr m1 m3 < <("$spawn" "$site_pairs" --capture -- "$site_probe" site "$mem/g$2" "$3" -- \
    "$site_probe" floor "$mem/site$2.tsv" "$3" | bench/pairs.py --capture)
  row "$1" "${ta} us" "${tb} us" "$r" "$q1 to $q3" "< $4 us" "$(ok_if "$ta" "$4")"
}
site_row "site window, 1,000: click to its rows painted" 1000 first 150000
site_row "site window, 20,000: click to its first rows painted" 20000 first 300000
site_row "  click to the whole table painted" 20000 whole 3000000
row "  peak memory then, vs the floor's" "${ma} kB" "${mb} kB" "$mr" "$m1 to $m3" "<= 1.5" "$(ok_if "$mr" 1.5)"
site_row "  sorted by address, to painted" 20000 sort 100000
site_row "  filtered by name (1,000 of 20,000 left), to painted" 20000 filter 100000
# One configuration more: from an image, and new, into folders of 1, 1,000 and 20,000.
# Import's are recorded: it reads the names already there (a new name is checked
# against each, in any case), so it is judged by the row after these, against that reading.
mkdir -p "$mem/g1"
"$cli" --root "$mem/g1" new Site 2>/dev/null >/dev/null || true
image="$mem/g1000/PROJECTS/Site 00001/bin/bank.bin"
for what in import new; do
  for small in 1000 1; do
    if [ "$what" = import ]; then
      a=("$cli" --root "$mem/g20000" import "$image" Imported); b=("$cli" --root "$mem/g$small" import "$image" Imported)
      gone=Imported
    else
      a=("$cli" --root "$mem/g20000" new Fresh); b=("$cli" --root "$mem/g$small" new Fresh)
      gone=Fresh
    fi
    if [ "$small" = 1000 ]; then label="growth: $what into 20,000 vs into 1,000" target=1.5
    else label="$what into 20,000 vs into a folder of one" target=2.0; fi
    [ "$what" = import ] && target=-
    growth_row "$label" 1 1 "$target" \
      --setup-a "rm -rf '$mem/g20000/PROJECTS/$gone'" --setup-b "rm -rf '$mem/g$small/PROJECTS/$gone'" -- "${a[@]}" -- "${b[@]}"
  done
done

# What import adds in a large folder is reading its names (a new name is
# checked against every one there): import into 20,000 against reading the
# 20,000 names and then importing into a folder of one.
pair_row "import into 20,000 vs reading its names, then import into one" 1.2 "$cli_pairs" \
  --setup-a "rm -rf '$mem/g20000/PROJECTS/Imported'" --setup-b "rm -rf '$mem/g1/PROJECTS/Imported'" -- \
  "$cli" --root "$mem/g20000" import "$image" Imported -- \
  "$bin/bench/cx_floor_list_then" "$mem/g20000/PROJECTS" "$cli" --root "$mem/g1" import "$image" Imported

# The Windows download, where tools/windows/build.sh --gui has built it.
exe=build-windows-gui/cx40215.exe
zip=$(ls build-windows/CX40215-*-windows-x64.zip 2>/dev/null | head -1 || true)
if [ -f "$exe" ] && [ -n "$zip" ]; then
  exe_kb=$(( $(stat -c %s "$exe") / 1024 )); zip_kb=$(( $(stat -c %s "$zip") / 1024 ))
  row "Windows program cx40215.exe" "${exe_kb} kB" "" "" "" "<= 20480 kB" "$(ok_if "$exe_kb" 20480)"
  row "Windows zip" "${zip_kb} kB" "" "" "" "<= 8192 kB" "$(ok_if "$zip_kb" 8192)"
else
  row "Windows program and zip" "(not built)" "" "" "" "build.sh --gui" ""
fi

echo
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
