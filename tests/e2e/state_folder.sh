#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A copy of the program in a folder its user may not write (an installed or a shared one) keeps
# its place in the user's state folder: ~/.local/state/ostrolan, or XDG_STATE_HOME's, and
# reopens there; nothing is written beside the program.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || skip "needs root to start the program as a user who may not write its folder"
start_x
start_app nobody
reopens_where_left nobody "$NOBODY_HOME/.local/state/ostrolan/ostrolan_config.json"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"

export XDG_STATE_HOME=$NOBODY_HOME/state
start_app nobody
reopens_where_left nobody "$XDG_STATE_HOME/ostrolan/ostrolan_config.json"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
[ ! -e "$PROGRAM_DIR/ostrolan_config.json" ] || fail "a position file was written beside the program"
echo "PASS: state folder"
