# SPDX-License-Identifier: MIT
# A private X server, for the end-to-end tests, bench.sh and screenshot.sh.
# shellcheck shell=bash

X_PIDS=()

# start_xvfb WORK [SCREEN]: starts Xvfb on a free display, exports DISPLAY and sets X_PIDS.
# WORK is a folder for its log. Returns non-zero, saying why, if it does not come up.
start_xvfb() {
    local work=$1 screen=${2:-1280x1024x24}
    # Xvfb picks a free display itself and writes its number to the pipe. Without -noreset
    # it resets when its last client leaves, and a client connecting then is turned away.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    X_PIDS+=($!)
    x_wait 30 test -s "$work/display" || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; return 1; }
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    x_wait 30 xdpyinfo || { echo "Xvfb does not answer on $DISPLAY" >&2; return 1; }
    F9_KEY=$(keycode F9)
    export F9_KEY
}

# keycode KEYSYM: the key with KEYSYM on its first level. Pressing that key is what a keyboard
# does; xdotool given the keysym also holds the modifiers that its reading of the key map asks
# for, and xkeyboard-config 2.48 (Debian 13 and later) gives the function keys' type levels under
# Alt: "xdotool key F9" presses Alt+F9 there.
keycode() {
    # awk reads to the end: leaving early would end xmodmap on a broken pipe, a failure under pipefail.
    xmodmap -pke | awk -v keysym="$1" '$4 == keysym && !found {print $2; found = 1}'
}

# start_openbox WORK: a window manager on DISPLAY, once it manages the screen; sets OPENBOX_PID.
start_openbox() {
    openbox --sm-disable >"$1/openbox.log" 2>&1 &
    OPENBOX_PID=$!
    X_PIDS+=("$OPENBOX_PID")
    x_wait 30 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" \
        || { echo "openbox is not managing $DISPLAY: $(cat "$1/openbox.log")" >&2; return 1; }
}

# stop_x: ends what start_xvfb and start_openbox started, and what was added to X_PIDS after
# them, the last started first, each waited for: a client of the X server (Weston) spins for
# half a minute when the server goes first.
stop_x() {
    local i
    for ((i = ${#X_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${X_PIDS[i]}" 2>/dev/null && wait "${X_PIDS[i]}" 2>/dev/null || true
    done
}

# x_origin WINDOW: the top-left corner of X window WINDOW's inside on the screen, as "X Y".
x_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# x_size WINDOW: the size of X window WINDOW's inside, as "WIDTHxHEIGHT".
x_size() {
    xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}'
}

# x_wait SECONDS COMMAND...: runs COMMAND until it succeeds; false when time runs out.
x_wait() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# cold_fonts WORK: writes WORK/fonts.conf, the system's fontconfig setup with its cache in
# WORK/fc-cache; with FONTCONFIG_FILE set to it and that folder removed, a program's fonts are
# read afresh, as on a first start or a slower machine (fontconfig writes the cache anew).
cold_fonts() {
    cat >"$1/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>$1/fc-cache</cachedir>
</fontconfig>
CONF
}
