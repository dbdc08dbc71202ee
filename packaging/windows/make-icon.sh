#!/usr/bin/env bash
# Draws ostrolan.ico (a blue tile strewn with white files) with ImageMagick; run it after a change.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none -fill '#2b6cb0' -draw 'roundrectangle 8,8 247,247 40,40' \
    -fill white -stroke '#1a365d' -strokewidth 4 \
    -draw 'translate 80,85 rotate -14 rectangle -36,-46 36,46' \
    -draw 'translate 178,78 rotate 9 rectangle -32,-40 32,40' \
    -draw 'translate 172,178 rotate 20 rectangle -36,-44 36,44' \
    -draw 'translate 86,186 rotate -6 rectangle -40,-30 40,30' \
    -define icon:auto-resize=256,48,32,16 ostrolan.ico
