#!/usr/bin/env bash
# Photographs the real window on Xvfb in both appearances: docs/screenshot-light.png and
# docs/screenshot-dark.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" xvfb xauth openbox xdotool imagemagick
build

work=$(mktemp -d)
pids=()
cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 800x700x24 -nolisten tcp -noreset &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable &
pids+=($!)
sleep 0.5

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
    xdotool key F9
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
