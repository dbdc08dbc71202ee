#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folder chooser opens over the window and belongs to it; a pick fills the entry, a cancel
# keeps it; and neither leaves anything in the home folder (Qt's dialog would keep its history
# in ~/.config/QtProject.conf).
source "$(dirname "$0")/lib.sh"
start_x
start_app path
wmctrl -i -r "$WINDOW" -e 0,600,400,-1,-1
wait_until 10 'test "$(client_origin)" != "0 0" && test "$(client_origin | cut -d" " -f1)" -ge 600' \
    || fail "the window manager did not move the window"
touch "$WORK/before"
mkdir -p "$WORK/picked"

# open_chooser: clicks the folder button and waits for the chooser; sets CHOOSER.
open_chooser() {
    click $BROWSE_AT
    # shellcheck disable=SC2016 # evaluated by wait_until
    wait_until 30 'CHOOSER=$(xdotool search --onlyvisible --classname ostrolan 2>/dev/null | grep -vx "$WINDOW" | head -1)
        test -n "$CHOOSER"' || fail "no chooser appeared"
}

open_chooser
transient_for=$(xprop -id "$CHOOSER" WM_TRANSIENT_FOR)
expect_eq "$((${transient_for##* }))" "$WINDOW" "the window the chooser belongs to ($transient_for)"
# Its middle lies over the window.
read -r x y w h <<<"$(xwininfo -id "$CHOOSER" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}')"
read -r wx wy <<<"$(client_origin)"
mx=$((x + w / 2)) my=$((y + h / 2))
[ "$mx" -ge "$wx" ] && [ "$mx" -lt $((wx + 580)) ] && [ "$my" -ge "$wy" ] && [ "$my" -lt $((wy + 540)) ] \
    || fail "the chooser's middle ($mx, $my) is not over the window at ($wx, $wy)"
wmctrl -i -c "$CHOOSER"
wait_until 10 '! xdotool search --onlyvisible --classname ostrolan | grep -qvx "$WINDOW"' || fail "the chooser stayed open"
expect_eq "$(copy_text $ENTRY_AT)" "$HOME/Desktop" "the entry after a cancel"

# A folder typed into the chooser and taken.
open_chooser
xdotool type --delay 5 "$WORK/picked"
xdotool key Return
wait_until 10 '! xdotool search --onlyvisible --classname ostrolan | grep -qvx "$WINDOW"' || fail "the chooser stayed open"
expect_eq "$(copy_text $ENTRY_AT)" "$WORK/picked" "the entry after a pick"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
written=$(find "$HOME" -newer "$WORK/before" ! -type d)
[ -z "$written" ] || fail "the program wrote in the home folder: $written"
echo "PASS: chooser"
