#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under GNOME's compositor: mutter, headless with a virtual monitor, on a bus of
# the test's own; on X11 through mutter's Xwayland and natively on Wayland. Keys and clicks go
# through mutter as a person's do (its remote desktop interface, mutter_input.py), so its own
# key bindings see them too.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appearance.sh"
source "$(dirname "$0")/compositors.sh"
source "$(dirname "$0")/made.sh"
config=$PROGRAM_DIR/ostrolan_config.json
# Keysyms.
F9=0xffc6 CONTROL=0xffe3 Q=0x71 SUPER=0xffeb UP=0xff52 SHIFT=0xffe1

start_accessibility_bus
# Where Xwayland makes its socket, as a booted system has it (mutter 48 asks for it).
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
start_compositor mutter mutter --headless --virtual-monitor 1024x768 --wayland --wayland-display=ostrolan-test --
MUTTER_PID=${X_PIDS[-1]}

# Input through mutter's remote desktop: input COMMAND, a key chord, a pointer move or a click
# (mutter_input.py).
start_input "mutter's remote desktop" /usr/bin/python3 "$E2E_DIR/mutter_input.py"
# mutter adds its virtual keyboard and pointer at their first use: before the program starts.
input key $SHIFT
input move 0 0
# mutter 44 and later draw X11 frames in a client of their own (GTK 4), started with Xwayland.
# It learns the input devices as it starts, and misses for good one that Xwayland adds in that
# moment: GTK 4.18 then crashes on the device's first motion (a source device it does not know),
# and a click on the frame is lost while mutter starts the client again. Once Xwayland has the
# virtual pointer and keyboard, the client is ended (by SIGINT: mutter starts it again after any
# end but SIGTERM's and SIGKILL's), and the one mutter starts knows them all.
xwayland_has_input() {
    local devices
    devices=$(xinput list --name-only)
    [[ $devices == *xwayland-relative-pointer* && $devices == *xwayland-keyboard* ]]
}
frames_client() { pgrep -P "$MUTTER_PID" -f 'mutter-x11-frames$'; }
frames=$(frames_client || true)
if [ -n "$frames" ]; then
    wait_until 30 xwayland_has_input || fail "Xwayland has not the test's pointer and keyboard: $(xinput list --name-only)"
    kill -INT "$frames"
    fresh_frames_client() { frames_client | grep -qvx "$frames"; }
    wait_until 30 fresh_frames_client || fail "mutter did not start its X11 frames client again"
fi
# point_at X Y: the pointer at X, Y on the screen (from its top-left corner, where the screen's
# edges stop it).
point_at() {
    input move -5000 -5000
    input move "$1" "$2"
}
# click_x11 X Y: a click at X, Y on the screen once Xwayland has the pointer there: mutter hands
# a move on to Xwayland in its own time, and a click that comes before lands where the pointer was.
click_x11() {
    point_at "$1" "$2"
    wait_until 10 shows "^x:$1 y:$2 " xdotool getmouselocation \
        || fail "the pointer did not get to $1, $2 on X11: $(xdotool getmouselocation)"
    input click
}

# start_x11_on_mutter: the program on X11, once its window has the keyboard. mutter may hold the
# focus back from a window that no person's action started: a click into it gives it.
start_x11_on_mutter() {
    (cd "$WORK" && exec "$PROGRAM_DIR/ostrolan") &
    APP_PID=$!
    # The program's own window: mutter 48 gives the frame it draws round it the same title.
    own_window_shown() {
        WINDOW=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^Ostrolan$" | head -n 1)
        [ -n "$WINDOW" ]
    }
    wait_until 60 own_window_shown || fail "no window titled Ostrolan appeared"
    if ! wait_until 5 focused; then
        read -r x y <<<"$(client_origin)"
        click_x11 $((x + 5)) $((y + 5))
        wait_until 10 focused || fail "the window did not get the focus"
    fi
}

# start_on_mutter: the program on Wayland, once its window has the keyboard.
start_on_mutter() {
    run_on_wayland
    wait_until 30 grep -q "xdg_toplevel[@#][0-9]*\.configure([1-9]" "$WORK/wayland.log" || fail "mutter did not size the window"
    # As on X11, a click into the window (left of the heading) gives it the keyboard if mutter did not.
    if ! wait_until 5 grep -q "wl_keyboard[@#][0-9]*\.enter(" "$WORK/wayland.log"; then
        pointer_in_window 8 35 || fail "the pointer did not get into the window: $(last_pointer_event)"
        input click
        wait_until 10 grep -q "wl_keyboard[@#][0-9]*\.enter(" "$WORK/wayland.log" || fail "the window did not get the keyboard"
    fi
}
last_pointer_event() { grep -o 'wl_pointer[@#][0-9]*\.\(enter\|motion\|leave\)([^)]*)' "$WORK/wayland.log" | tail -n 1; }
pointer_events() { grep -c 'wl_pointer[@#][0-9]*\.\(enter\|motion\|leave\)(' "$WORK/wayland.log" || true; }
# pointer_at_in_window: where the window last said the pointer was, as "X Y" in its surface.
pointer_at_in_window() {
    last_pointer_event | awk -F '[(, ]+' '/enter|motion/ {printf "%d %d\n", $(NF - 1), $NF}'
}
# move_seen DX DY: moves the pointer, and waits until the window has heard of it: on a busy
# machine its word of an earlier place may still be the last one for a while.
move_seen() {
    local seen
    seen=$(pointer_events)
    input move "$1" "$2"
    wait_until 30 counts_over "$seen" pointer_events
}
# pointer_in_window X Y: the pointer at X, Y of the window's surface (its frame's top-left
# corner), where mutter has put it; true once the window says the pointer is there. Each step is
# taken from where the window last said the pointer is, once it has heard of the step before: a
# window that mutter still moves into place, or a pointer that lands a pixel short, is followed.
pointer_in_window() {
    local sx sy
    # Out of the window first: whatever its appearing under the pointer told it is old news.
    pointer_out
    for _ in $(seq 10); do
        read -r sx sy <<<"$(pointer_at_in_window)"
        if [ -z "$sx" ]; then
            # In again at the screen's middle, half the screen from the corner, which the window
            # covers.
            pointer_out
            move_seen $((-512 * POINTER_CORNER)) $((-384 * POINTER_CORNER)) || continue
            read -r sx sy <<<"$(pointer_at_in_window)"
            [ -n "$sx" ] || fail "the window is not under the screen's middle: $(last_pointer_event)"
        fi
        [ "$sx $sy" != "$1 $2" ] || return 0
        move_seen $(($1 - sx)) $(($2 - sy)) || true
    done
    return 1
}
# pointer_out: the pointer in a corner of the screen outside the window, once the window has
# heard that it left: the top-left one, or the bottom-right one if the window is in the top-left
# corner itself (where mutter 51 puts it back after a maximize) and tells of the pointer at its
# own 0, 0. POINTER_CORNER says which: -1 top-left, 1 bottom-right.
# pointer_gone_or_cornered: the window heard the pointer leave or stop at its corner, or heard
# nothing of it at all.
pointer_gone_or_cornered() {
    last_pointer_event | grep -q "leave(\|motion([0-9]*, 0\.0*, 0\.0*)" || ! last_pointer_event | grep -q .
}
pointer_out() {
    POINTER_CORNER=-1
    input move -5000 -5000
    wait_until 30 pointer_gone_or_cornered \
        || fail "the pointer did not leave the window: $(last_pointer_event)"
    if last_pointer_event | grep -q "motion("; then
        POINTER_CORNER=1
        input move 5000 5000
        wait_until 30 shows "leave(" last_pointer_event \
            || fail "the pointer did not leave the window at either corner: $(last_pointer_event)"
    fi
}
# surface_spans WIDTH HEIGHT: the window's extent on the screen is that, as the pointer finds it:
# inside at its last pixel, outside one further.
surface_spans() {
    pointer_in_window $(($1 - 1)) $(($2 - 1)) || return 1
    input move 1 1
    wait_until 10 shows "leave(" last_pointer_event
}

# X11: the position file is read and written, as on any X11 desktop.
printf '{"x": 100, "y": 80}' >"$config"
start_x11_on_mutter
expect_eq "$(xdotool getwindowname "$WINDOW")" "Ostrolan" "title (X11)"
expect_eq "$(client_size)" "580x540" "client area (X11)"
at=$(client_origin)
# mutter offers no maximize for a window of a fixed size, by its key binding or asked by EWMH.
! xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "mutter allows a maximize (X11)"
input key $SUPER $UP
wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
input key $F9
wait_until 30 counts 20 items || fail "expected 20 items (X11), found $(items)"
check_items "$HOME/Desktop"
expect_eq "$(client_size)" "580x540" "client area after a maximize (X11)"
! xprop -id "$WINDOW" _NET_WM_STATE | grep -q MAXIMIZED || fail "maximized (X11): $(xprop -id "$WINDOW" _NET_WM_STATE)"
input key $CONTROL $Q
expect_exit 0 "Ctrl+Q (X11)"
[[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] || fail "position file (X11): $(cat "$config")"
start_x11_on_mutter
expect_eq "$(client_origin)" "$at" "reopened at (X11)"
# The close button at the right end of mutter's title bar.
read -r x y <<<"$at"
read -r _ _ title_height _ <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | tr -d , | cut -d = -f 2)"
click_x11 $((x + 580 - title_height / 2)) $((y - title_height / 2))
expect_exit 0 "the frame's close button (X11)"
echo "ok: X11 through mutter's Xwayland"

# Wayland: the program has no say over its place, and the position file is left alone.
printf '{"x": 5, "y": 6}' >"$config"
rm -rf "$HOME/Desktop"
mkdir -p "$HOME/Desktop"
start_on_mutter
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Ostrolan")' "$WORK/wayland.log" || fail "no title Ostrolan (Wayland)"
# The client area and Qt's own frame round it: 3 pixels at the sides and bottom, 30 at the top.
surface_spans 586 573 || fail "the window does not span 586 x 573 on the screen (Wayland): $(last_pointer_event)"
# mutter maximizes a window that has a minimum size only (Super+Up); the program hands it back.
input key $SUPER $UP
wait_until 30 grep -q " -> xdg_toplevel[@#][0-9]*\.unset_maximized(" "$WORK/wayland.log" \
    || fail "the maximize was not handed back (Wayland)"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the maximize (Wayland)"
wait_until 30 surface_spans 586 573 || fail "the window is not at its size after the maximize (Wayland)"
input key $F9
wait_until 30 counts 20 items || fail "expected 20 items (Wayland), found $(items)"
check_items "$HOME/Desktop"
input key $CONTROL $Q
wait_until 30 ended "$APP_PID" \
    || fail "Ctrl+Q did not end the program (Wayland); the window heard last:" \
        "$(grep -o 'wl_keyboard[@#][0-9]*\.[a-z_]*([^)]*)' "$WORK/wayland.log" | tail -n 8)"
expect_exit 0 "Ctrl+Q (Wayland)"
start_on_mutter
# Qt's close button, right in its title bar.
pointer_in_window $((586 - 17)) 15 || fail "the pointer did not get to the close button: $(last_pointer_event)"
input click
wait_until 30 ended "$APP_PID" \
    || fail "the frame's close button did not end the program; the window heard last:" \
        "$(grep -o 'wl_pointer[@#][0-9]*\.[a-z_]*([^)]*)' "$WORK/wayland.log" | tail -n 6)"
expect_exit 0 "the frame's close button (Wayland)"
expect_eq "$(cat "$config")" '{"x": 5, "y": 6}' "position file (Wayland)"
echo "PASS: mutter"
