#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as it first appears: title, fixed size, the start-up line, the entry's folder.
source "$(dirname "$0")/lib.sh"
start_x
start_app path

expect_eq "$(xdotool getwindowname "$WINDOW")" "Ostrolan" "title"
expect_eq "$(client_size)" "580x540" "client area"
hints=$(xprop -id "$WINDOW" WM_NORMAL_HINTS)
grep -q "program specified minimum size: 580 by 540" <<<"$hints" || fail "minimum size hint: $hints"
grep -q "program specified maximum size: 580 by 540" <<<"$hints" || fail "maximum size hint: $hints"
# Nothing offers a maximize: the Motif hints (flags, functions, decorations) ask for minimize
# and close, and for no maximize, in the functions and in the frame.
read -r flags functions decorations <<<"$(xprop -id "$WINDOW" _MOTIF_WM_HINTS | tr -d , | awk '{print $3, $4, $5}')"
[ $((flags & 3)) -eq 3 ] && [ $((functions & 0x10)) -eq 0 ] && [ $((decorations & 0x40)) -eq 0 ] \
    && [ $((functions & 0x28)) -eq $((0x28)) ] && [ $((decorations & 0x20)) -eq $((0x20)) ] \
    || fail "Motif hints: $(xprop -id "$WINDOW" _MOTIF_WM_HINTS)"
! xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "the window manager allows a maximize"

# The window manager can't make it bigger or smaller. It handles requests in order: once the
# move that follows them has happened, so have they.
xdotool windowsize "$WINDOW" 800 700
wmctrl -i -r "$WINDOW" -e 0,-1,-1,300,200
move_by_window_manager
expect_eq "$(client_size)" "580x540" "client area after resizing"

log=$(log_text)
[[ "$log" =~ ^\[[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\]\ (.*)$ && "${BASH_REMATCH[1]}" == "$(expected started)" ]] \
    || fail "the log should hold just the start-up line, not: $log"
expect_eq "$(copy_text $ENTRY_AT)" "$HOME/Desktop" "folder entry"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"

# Without HOME, or with it empty, the home folder is the account's, as shells take it.
account_home=$(getent passwd "$(id -un)" | cut -d: -f6)
for how in no-home empty-home; do
    start_app "$how"
    expect_eq "$(copy_text $ENTRY_AT)" "$account_home/Desktop" "folder entry ($how)"
    xdotool key ctrl+q
    expect_exit 0 "Ctrl+Q ($how)"
done
echo "PASS: window"
