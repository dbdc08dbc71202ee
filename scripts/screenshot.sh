#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Photographs the real window on Xvfb in both appearances, after a run:
#   scripts/screenshot.sh [FOLDER]   (docs/ by default): screenshot-light.png, screenshot-dark.png
# OSTROLAN names a built program to photograph; otherwise the default preset is built.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" xvfb xauth openbox xdotool x11-utils x11-xserver-utils imagemagick
out=$(realpath "${1:-$ROOT/docs}")
built=${OSTROLAN:-}
if [ -z "$built" ]; then
    build default >/dev/null
    built=$BUILD_DIR/ostrolan
fi

source "$ROOT/scripts/lib/xvfb.sh"
work=$(mktemp -d)
cleanup() {
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT
# A copy of its own, as a fresh install is: a position file that an earlier start left beside
# the built program would put the window where that start was closed, even partly off this screen.
mkdir "$work/program"
cp "$built" "$work/program/"
program=$work/program/ostrolan
start_xvfb "$work" 800x700x24
start_openbox "$work"

# shoot NAME ENV...: the window started with ENV, after one run of 20, once its picture is still.
shoot() {
    local name=$1
    shift
    mkdir -p "$work/$name/Desktop"
    env HOME="$work/$name" "$@" "$program" &
    local app=$! window=
    x_wait 60 sh -c 'xdotool search --onlyvisible --name "^Ostrolan$" | grep -q .' \
        || { echo "no window ($name)" >&2; return 1; }
    window=$(xdotool search --onlyvisible --limit 1 --name '^Ostrolan$')
    x_wait 10 sh -c "xdotool windowactivate --sync $window && test \"\$(xdotool getwindowfocus)\" = $window" || true
    xdotool key "$F9_KEY"
    x_wait 30 sh -c "test \"\$(ls '$work/$name/Desktop' | wc -l)\" -eq 20" || { echo "no run ($name)" >&2; return 1; }
    local x y
    read -r x y <<<"$(x_origin "$window")"
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + 580)) -gt 800 ] || [ $((y + 540)) -gt 700 ]; then
        echo "the window stands partly off the 800x700 screen, at $x,$y ($name)" >&2
        return 1
    fi
    # The run's lines are painted after it: the picture is taken once two in a row are the same.
    local still=0
    for _ in $(seq 100); do
        import -window root -crop "580x540+$x+$y" +repage "$work/$name.png"
        if [ -f "$work/$name.last.png" ] && cmp -s "$work/$name.png" "$work/$name.last.png"; then
            still=1
            break
        fi
        mv "$work/$name.png" "$work/$name.last.png"
        sleep 0.1
    done
    [ "$still" -eq 1 ] || { echo "the window did not settle ($name)" >&2; return 1; }
    cp "$work/$name.png" "$out/screenshot-$name.png"
    xdotool key ctrl+q
    wait "$app" || { echo "ostrolan ($name) exited with $?" >&2; return 1; }
}

shoot light
shoot dark GTK_THEME=Adwaita:dark
echo "$out/screenshot-light.png $out/screenshot-dark.png"
