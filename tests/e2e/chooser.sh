#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The folder chooser opens over the window, belongs to it and speaks Japanese; a pick fills the entry, a cancel
# keeps it; a folder whose name breaks the line is not taken; and none leaves anything in the home
# folder (Qt's dialog would keep its history in ~/.config/QtProject.conf).
source "$(dirname "$0")/lib.sh"
start_x
start_app path
moved_right() { [ "$(client_origin | cut -d" " -f1)" -ge 600 ]; }
wmctrl -i -r "$WINDOW" -e 0,600,400,-1,-1
wait_until 10 moved_right || fail "the window manager did not move the window"
touch "$WORK/before"
mkdir -p "$WORK/picked"

# chooser_shown: whether a window of the program's other than its own is shown; sets CHOOSER.
chooser_shown() {
    CHOOSER=$(xdotool search --onlyvisible --classname ostrolan 2>/dev/null | grep -vx "$WINDOW" | head -1)
    [ -n "$CHOOSER" ]
}
chooser_closed() { gone_from_screen "$CHOOSER_FRAME"; }
open_chooser() {
    click $BROWSE_AT
    wait_until 30 chooser_shown || fail "no chooser appeared"
    CHOOSER_FRAME=$(frame_of "$CHOOSER")
}

open_chooser
expect_owned_by_window "$CHOOSER"
# In Japanese, Qt's own words too (its catalogue is inside the program).
/usr/bin/python3 "$E2E_DIR/chooser_texts.py" >"$WORK/chooser-texts" 2>&1 || fail "$(cat "$WORK/chooser-texts")"
grep -qx "キャンセル" "$WORK/chooser-texts" || fail "the chooser's texts are not Japanese: $(tr '\n' '|' <"$WORK/chooser-texts")"
english=$(grep -xE "Cancel|Choose|Look in:|Directory:|Files of type:|Back|Forward|Parent Directory|Create New Folder|Name|Size|Type|Date Modified" \
    "$WORK/chooser-texts" || true)
[ -z "$english" ] || fail "the chooser says in English: $english"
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

# A folder whose name holds a line break, picked by the keys: the list (Shift+Tab), the first
# folder (Home), into it (Return), chosen (Alt+C, 選択(C)). The entry keeps its folder, the log
# says why, and F9 fills the folder shown, not the one picked or a look-alike.
mkdir -p "$WORK/t/nl
name"
click $ENTRY_AT
xdotool key ctrl+a
xdotool type --delay 5 "$WORK/t"
open_chooser
xdotool key shift+Tab Home Return
xdotool key alt+c
wait_until 10 chooser_closed || fail "the chooser stayed open"
log=$(log_text)
[[ "$log" == *"$(expected line_break_in_folder "$WORK/t/nl")"* ]] || fail "no line about the line break in the log: $log"
expect_eq "$(copy_text $ENTRY_AT)" "$WORK/t" "the entry after a folder with a line break was picked"
xdotool key "$F9_KEY"
wait_until 30 counts 21 entries_in "$WORK/t" \
    || fail "F9 did not fill the folder shown: $(ls -A "$WORK/t")"
[ -z "$(ls -A "$WORK/t/nl
name")" ] || fail "the folder picked was filled"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
written=$(find "$HOME" -newer "$WORK/before" ! -type d)
[ -z "$written" ] || fail "the program wrote in the home folder: $written"
echo "PASS: chooser"
