#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started by a user who may not write the program folder, the program runs and ends with
# status 0 as usual, and keeps no position: nothing is left in that folder.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || skip "a start by a user who may not write the program folder needs root"
start_x
start_app nobody
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q, started by a user who may not write its folder"
[ -z "$(find "$PROGRAM_DIR" -mindepth 1 ! -name ostrolan)" ] || fail "files left in the program folder: $(ls -A "$PROGRAM_DIR")"
echo "PASS: exit as another user"
