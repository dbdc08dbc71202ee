#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window reopens where the window manager last put it; a damaged file or a position
# off the screen's top-left gives the default place, and the file is written afresh.
source "$(dirname "$0")/lib.sh"
start_x
config=$PROGRAM_DIR/ostrolan_config.json

start_app path
default_place=$(client_origin)
reopens_where_left path
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"

printf 'not JSON at all' >"$config"
start_app path
expect_eq "$(client_origin)" "$default_place" "placed with a damaged file"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
[[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] || fail "damaged file not rewritten: $(cat "$config")"

# Partly left of the screen: saved negative, ignored at the next start.
start_app path
xdotool windowmove "$WINDOW" -100 50
wait_until 10 shows "Absolute upper-left X:  -" xwininfo -id "$WINDOW" || fail "could not move left of the screen"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
grep -q '"x": -' "$config" || fail "expected a negative x: $(cat "$config")"
start_app path
expect_eq "$(client_origin)" "$default_place" "placed after a negative position"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
# Places X11 can't hold with the whole window (coordinates are 16-bit): the window manager places
# the window, and the file gets its real place back.
for far in '{"x": 1000000000, "y": 2000000000}' '{"x": 2147483647, "y": 2147483647}' '{"x": 32188, "y": 10}'; do
    printf '%s' "$far" >"$config"
    start_app path
    expect_eq "$(client_origin)" "$default_place" "placed with $far"
    xdotool key ctrl+q
    expect_exit 0 "Ctrl+Q"
    [[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] && ! grep -q -- '-1, "y": -1' "$config" \
        || fail "after $far the file holds $(cat "$config")"
done
# Closed from the window manager's full screen: the place the window had before it is kept.
start_app path
wmctrl -i -r "$WINDOW" -e 0,211,177,-1,-1
wait_until 10 prints_other_than "$default_place" client_origin || fail "the window manager did not move the window"
left_at=$(client_origin)
wmctrl -i -r "$WINDOW" -b add,fullscreen
wait_until 10 prints "0 0" client_origin || fail "the window manager did not show the window full screen"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q from full screen"
start_app path
expect_eq "$(client_origin)" "$left_at" "reopened after closing from full screen, the file holding $(cat "$config")"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: position"
