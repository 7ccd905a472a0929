#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for SECONDS (default 300).
# Usage: bench/fuzz.sh [SECONDS] [HARNESS...]
# Prints one line per harness; exits non-zero when a harness found a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true

tools/deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCX_FUZZ=ON >/dev/null
cmake --build build-fuzz >/dev/null

harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(Language Settings Image Str_To_Int Split_IP Conv_Version Http_Reply)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
printf '%-14s %8s %12s %9s %7s %s\n' harness seconds executions coverage corpus result
for h in "${harnesses[@]}"; do
  work="build-fuzz/corpus/$h"
  artifacts="build-fuzz/artifacts/$h/"
  mkdir -p "$work" "$artifacts"
  log="build-fuzz/fuzz-$h.log"
  start=$(date +%s)
  # The committed seeds stay untouched: new inputs go into the working corpus.
  if "build-fuzz/tests/fuzz/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "tests/fuzz/corpus/$h" >"$log" 2>&1; then
    result="no crash"
  else
    result="CRASH (see $log and $artifacts)"
    failed=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  # The last status line: "cov: N" edges and "corp: N/size" inputs.
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
  printf '%-14s %8s %12s %9s %7s %s\n' "$h" "$(( $(date +%s) - start ))" "$execs" "$coverage" "$corpus" "$result"
done
exit $failed
