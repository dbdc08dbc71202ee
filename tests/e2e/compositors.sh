# SPDX-License-Identifier: MIT
# Wayland compositors for the end-to-end tests, sourced after lib.sh: Weston as a client of the
# test's X server, compositors that run Xwayland (mutter, KWin), and the program on Wayland.
# shellcheck shell=bash

# start_weston: Weston as a client of the test's X server, so that xdotool drives it through X;
# sets WESTON (its X window). Only start_app wayland is told of it: Qt takes Wayland wherever
# WAYLAND_DISPLAY is set.
start_weston() {
    # No on-screen keyboard: it would stand over the window whenever a text box has the focus.
    printf '[core]\nidle-time=0\n[input-method]\npath=\n' >"$WORK/weston.ini"
    weston --debug --config="$WORK/weston.ini" --backend=x11-backend.so --width=1000 --height=750 \
        --socket=ostrolan-test >"$WORK/weston.log" 2>&1 &
    X_PIDS+=($!)
    wait_until 30 test -S "$XDG_RUNTIME_DIR/ostrolan-test" || fail "Weston did not start: $(tail -5 "$WORK/weston.log")"
    # xdotool's search does not find it; xwininfo does.
    wait_until 30 weston_shown \
        || fail "no Weston window"
    WESTON=$((WESTON))
}

# start_compositor NAME COMMAND...: a Wayland compositor that runs Xwayland, COMMAND ending where
# it takes a program to start; DISPLAY and XAUTHORITY become its Xwayland's, as it hands them to
# that program, which lives as long as the test does (KWin 5 starts it detached, so its parent is
# not the compositor). Its output goes to WORK/NAME.log.
start_compositor() {
    local name=$1
    shift
    printf '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" >"%s"\nexec tail -f /dev/null --pid=%s\n' "$WORK/xwayland" "$$" \
        >"$WORK/tell.sh"
    chmod +x "$WORK/tell.sh"
    # Where Xwayland's sockets go, as a desktop's start makes it: KWin starts no Xwayland without
    # it, and a fresh /tmp (a test run first in a new root) has none.
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    "$@" "$WORK/tell.sh" >"$WORK/$name.log" 2>&1 &
    X_PIDS+=($!)
    wait_until 60 test -s "$WORK/xwayland" || fail "$name did not start: $(tail -n 5 "$WORK/$name.log")"
    read -r DISPLAY XAUTHORITY <"$WORK/xwayland"
    [ -n "$DISPLAY" ] || fail "$name started no Xwayland: $(grep -i xwayland "$WORK/$name.log" | tail -n 3)"
    export DISPLAY
    if [ -n "$XAUTHORITY" ]; then export XAUTHORITY; else unset XAUTHORITY; fi
}

# start_input WHAT COMMAND...: COMMAND, the test's one program that drives the compositor's input
# (WHAT, for messages), started through pipes rather than a coproc (the accessibility bus has the
# one bash keeps), its errors in WORK/input.log. It says "ready" once it can, then answers "done"
# to each line input sends.
start_input() {
    local what=$1 ready=
    shift
    mkfifo "$WORK/input.in" "$WORK/input.out"
    "$@" <"$WORK/input.in" >"$WORK/input.out" 2>"$WORK/input.log" &
    X_PIDS+=($!)
    exec {to_input}>"$WORK/input.in" {from_input}<"$WORK/input.out"
    read -r -t 30 ready <&"$from_input" || true
    expect_eq "$ready" ready "$what ($(cat "$WORK/input.log"))"
}
# input LINE...: LINE to the input program, once it has done it.
input() {
    local answer=
    echo "$*" >&"$to_input"
    read -r -t 30 answer <&"$from_input" || true
    expect_eq "$answer" "done" "input $* ($(cat "$WORK/input.log"))"
}

# locate_on_wayland: finds the window on Weston's screen where Weston says it put it (its scene
# graph, weston-debug), and the controls in it through AT-SPI: sets the controls' points in
# Weston's window, CLIENT_AT, CLIENT_SIZE, MAXIMIZE_AT and CLOSE_BUTTON_AT (the buttons of the frame
# that Qt draws, from its top right corner).
locate_on_wayland() {
    wait_until 30 weston_view_kept || fail "the window is not on Weston's screen: $(cat "$WORK/view")"
    local top right cx cy cw ch name x y
    read -r top right cx cy cw ch <"$WORK/view"
    # shellcheck disable=SC2034 # for the tests
    CLIENT_AT="$cx $cy" CLIENT_SIZE="${cw}x$ch" \
        MAXIMIZE_AT="$((right - 40)) $((top + 15))" CLOSE_BUTTON_AT="$((right - 17)) $((top + 15))"
    locate_controls
    for name in GENERATE_AT CLOSE_AT BROWSE_AT ENTRY_AT LOG_AT; do
        read -r x y <<<"${!name}"
        printf -v "$name" '%s' "$((cx + x)) $((cy + y))"
    done
}

# weston_view: the program's window in Weston's scene graph, as "TOP RIGHT" of its surface (the
# frame's right edge inclusive) and "X Y WIDTH HEIGHT" of its opaque part, the client area; false
# while there is none. (Weston 9 says "[fully opaque]" of a surface that is all client area.)
weston_view() {
    WAYLAND_DISPLAY=ostrolan-test timeout 10 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window .Ostrolan. of ostrolan/ {view = 1; next}
        view && /position:/ {gsub(/[(),]/, " "); left = $2; top = $3; right = $5 - 1; bottom = $6; next}
        view && /fully opaque/ {print top, right, left, top, right + 1 - left, bottom - top; found = 1; exit}
        view && /opaque:/ {gsub(/[]():,]/, " "); print top, right, $2, $3, $5 - $2, $6 - $3; found = 1; exit}
        view && /View [0-9]/ {view = 0}
        END {exit !found}'
}
# weston_view_kept: weston_view, kept in $WORK/view.
weston_view_kept() { weston_view >"$WORK/view"; }
# weston_shown: Weston's own window is on the X server; sets WESTON to it.
weston_shown() {
    WESTON=$(xwininfo -root -tree | awk '/"Weston Compositor/ {print $1; exit}')
    [ -n "$WESTON" ]
}

# wl_click X Y: a click at a point of Weston's window, as a person makes it: the pointer comes
# in, moves to the point and clicks once the program has been told it is there. Weston on X
# takes the pointer's place when it enters its window, but gives a surface the pointer only on
# a motion after that (Weston 14), and drops a click that comes first.
wl_click() {
    local wx wy seen
    read -r wx wy <<<"$(x_origin "$WESTON")"
    xdotool mousemove 0 0
    xdotool mousemove $((wx + $1 - 1)) $((wy + $2))
    seen=$(pointer_events)
    xdotool mousemove $((wx + $1)) $((wy + $2))
    wait_until 30 counts_over "$seen" pointer_events \
        || fail "the program was not told of the pointer at $1 $2 of Weston's window"
    xdotool click 1
}

# pointer_events: how many pointer enters and motions the program on Wayland has taken.
pointer_events() {
    grep -c 'wl_pointer[@#][0-9]*\.\(enter\|motion\)(' "$WORK/wayland.log" || true
}

# run_on_wayland: starts the program as a Wayland client alone, of the compositor at the socket
# ostrolan-test, its protocol traced into WORK/wayland.log; sets APP_PID.
run_on_wayland() {
    (cd "$WORK" && exec env -u DISPLAY -u XAUTHORITY WAYLAND_DISPLAY=ostrolan-test XDG_SESSION_TYPE=wayland \
        WAYLAND_DEBUG=client "$PROGRAM_DIR/ostrolan") 2>"$WORK/wayland.log" &
    # shellcheck disable=SC2034 # lib.sh's and the test's
    APP_PID=$!
}
