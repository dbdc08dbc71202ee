#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the icon (ostrolan.svg) at the sizes desktops ask for, and Windows' ostrolan.ico from
# the same renderings; run it after a change to the SVG (needs librsvg2-bin and ImageMagick).
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" ostrolan.svg -o "icons/ostrolan-$size.png"
done
convert icons/ostrolan-{16,24,32,48,64,128,256}.png ../windows/ostrolan.ico
