#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X display gone from under the program, as README says: it ends at once with status 0 and
# keeps the window's place, as every way out does; libX11 may say why on the error output.
source "$(dirname "$0")/lib.sh"
start_x
config=$PROGRAM_DIR/ostrolan_config.json
printf '{"x": 123, "y": 45}' >"$config"
(cd "$WORK" && exec env --default-signal "$PROGRAM_DIR/ostrolan") 2>"$WORK/stderr" &
APP_PID=$!
wait_until 60 find_window || fail "no window"
wait_until 10 focused || xdotool windowactivate "$WINDOW" 2>/dev/null || true
move_by_window_manager
left_at=$(client_origin)
kill "${X_PIDS[0]}"
expect_exit 0 "the X server gone"
# libX11 may say that its connection broke, in its own words; the program says nothing.
said=$(grep -vE '^XIO: |^ +after [0-9]+ requests|^X connection to .* broken' "$WORK/stderr" || true)
[ -z "$said" ] || fail "the program said more than libX11's words: $said"
[[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] || fail "position file: $(cat "$config")"

# On a display again, it opens where it was.
rm -f "$WORK/display"
start_xvfb "$WORK" || fail "see above"
start_openbox "$WORK" || fail "see above"
(cd "$WORK" && exec env --default-signal "$PROGRAM_DIR/ostrolan") &
# shellcheck disable=SC2034 # expect_exit waits for it
APP_PID=$!
wait_until 60 find_window || fail "no window on the new display"
wait_until 10 prints "$left_at" client_origin
expect_eq "$(client_origin)" "$left_at" "reopened at"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: lost display"
