#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Photographs the real window on Xvfb in both appearances: docs/screenshot-light.png and
# docs/screenshot-dark.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" xvfb xauth openbox xdotool imagemagick
build

source "$ROOT/scripts/xvfb.sh"
work=$(mktemp -d)
cleanup() {
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" 800x700x24
start_openbox "$work"

shoot() {
    local name=$1
    shift
    mkdir -p "$work/$name/Desktop"
    env HOME="$work/$name" "$@" "$BUILD_DIR/ostrolan" &
    local app=$!
    local window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --limit 1 --name '^Ostrolan$' 2>/dev/null || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key "$F9_KEY"
    sleep 1
    local x y
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
    import -window root -crop "580x540+$x+$y" +repage "$ROOT/docs/screenshot-$name.png"
    xdotool key ctrl+q
    wait "$app" || echo "ostrolan ($name) exited with $?" >&2
}

shoot light
shoot dark GTK_THEME=Adwaita:dark
echo "docs/screenshot-light.png docs/screenshot-dark.png"
