#!/usr/bin/env bash
# Renders the program's Windows icon, share/icons/cx40215.ico, from its drawing
# share/icons/cx40215.svg (run after changing the drawing; the Linux package
# renders its PNG sizes at build time).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh package
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for s in 16 24 32 48 64 128 256; do rsvg-convert -w $s -h $s share/icons/cx40215.svg -o "$tmp/$s.png"; done
# The small sizes as bitmaps (every Windows draws them), the large ones as PNG.
icotool -c -o share/icons/cx40215.ico "$tmp"/{16,24,32,48,64}.png -r "$tmp/128.png" -r "$tmp/256.png"
