#!/usr/bin/env bash
# Renders a sample hand-over report with headless Chromium into docs/screenshots/report.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test --target cx40215-cli >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cli() { build-test/cx40215-cli --root "$work" "$@" >/dev/null; }
printf 'Name;IP;Gateway;Node;Baudrate;DALI\r\nHall 1;10.0.0.11;10.0.0.1;5;250K;0-3 10\r\n' > "$work/plan.csv"
cli plan apply "$work/plan.csv"
cli report "Hall 1" --site "Plant North" --engineer "A. Rossi" -o "$work/report.html"
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" --hide-scrollbars \
  --window-size=760,1050 --screenshot="$PWD/docs/screenshots/report.png" "file://$work/report.html" 2>/dev/null
echo "wrote docs/screenshots/report.png"
