#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folder chooser opens over the window and belongs to it; a pick fills the entry, a cancel
# keeps it; and neither leaves anything in the home folder (Qt's dialog would keep its history
# in ~/.config/QtProject.conf).
source "$(dirname "$0")/lib.sh"
start_x
start_app path
wmctrl -i -r "$WINDOW" -e 0,600,400,-1,-1
wait_until 10 'test "$(client_origin | cut -d" " -f1)" -ge 600' || fail "the window manager did not move the window"
touch "$WORK/before"
mkdir -p "$WORK/picked"

# chooser_shown: whether a window of the program's other than its own is shown; sets CHOOSER.
chooser_shown() {
    CHOOSER=$(xdotool search --onlyvisible --classname ostrolan 2>/dev/null | grep -vx "$WINDOW" | head -1)
    [ -n "$CHOOSER" ]
}
chooser_closed() {
    ! xwininfo -id "$CHOOSER_FRAME" 2>/dev/null | grep -q IsViewable
}
open_chooser() {
    click $BROWSE_AT
    wait_until 30 chooser_shown || fail "no chooser appeared"
    CHOOSER_FRAME=$(frame_of "$CHOOSER")
}

open_chooser
expect_owned_by_window "$CHOOSER"
# Its middle lies over the window.
read -r x y <<<"$(x_origin "$CHOOSER")"
IFS=x read -r w h <<<"$(x_size "$CHOOSER")"
read -r wx wy <<<"$(client_origin)"
mx=$((x + w / 2)) my=$((y + h / 2))
[ "$mx" -ge "$wx" ] && [ "$mx" -lt $((wx + 580)) ] && [ "$my" -ge "$wy" ] && [ "$my" -lt $((wy + 540)) ] \
    || fail "the chooser's middle ($mx, $my) is not over the window at ($wx, $wy)"
wmctrl -i -c "$CHOOSER"
wait_until 10 chooser_closed || fail "the chooser stayed open"
expect_eq "$(copy_text $ENTRY_AT)" "$HOME/Desktop" "the entry after a cancel"

# A folder typed into the chooser and taken.
open_chooser
xdotool type --delay 5 "$WORK/picked"
xdotool key Return
wait_until 10 chooser_closed || fail "the chooser stayed open"
expect_eq "$(copy_text $ENTRY_AT)" "$WORK/picked" "the entry after a pick"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
written=$(find "$HOME" -newer "$WORK/before" ! -type d)
[ -z "$written" ] || fail "the program wrote in the home folder: $written"
echo "PASS: chooser"
