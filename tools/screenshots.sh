#!/usr/bin/env bash
# Renders every window to docs/screenshots/ on the offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCX_BUILD_SCREENSHOTS=ON >/dev/null
cmake --build build-test --target cx40215-screenshots
# On a headless screen of a common laptop's size, at 100 % and again at 200 %.
screen="offscreen:configfile=$PWD/tests/ui/screen-1920x1080.json"
QT_QPA_PLATFORM="$screen" build-test/tools/screenshots/cx40215-screenshots docs/screenshots
mkdir -p docs/screenshots/200-percent
QT_QPA_PLATFORM="$screen" QT_SCALE_FACTOR=2 build-test/tools/screenshots/cx40215-screenshots docs/screenshots/200-percent
