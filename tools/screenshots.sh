#!/usr/bin/env bash
# Renders every window to docs/screenshots/ on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCX_BUILD_SCREENSHOTS=ON >/dev/null
cmake --build build-test --target cx40215-screenshots
QT_QPA_PLATFORM=offscreen build-test/tools/screenshots/cx40215-screenshots docs/screenshots
