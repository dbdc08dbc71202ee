#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two coloured buttons' fills on screen, and under the mouse pointer.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appearance.sh"
start_x
start_app path

xdotool mousemove 1200 1000
wait_until 10 'test "$(pixel $GENERATE_AT)" = "#2b6cb0"' || fail "generate fill: $(pixel $GENERATE_AT)"
wait_until 10 'test "$(pixel $CLOSE_AT)" = "#718096"' || fail "close fill: $(pixel $CLOSE_AT)"

xdotool mousemove --window "$WINDOW" $((${GENERATE_AT% *} + 60)) ${GENERATE_AT#* }
wait_until 10 'test "$(pixel $GENERATE_AT)" = "#2c5282"' || fail "generate hover: $(pixel $GENERATE_AT)"
xdotool mousemove --window "$WINDOW" $((${CLOSE_AT% *} + 150)) ${CLOSE_AT#* }
wait_until 10 'test "$(pixel $CLOSE_AT)" = "#4a5568"' || fail "close hover: $(pixel $CLOSE_AT)"
wait_until 10 'test "$(pixel $GENERATE_AT)" = "#2b6cb0"' || fail "generate fill after hover: $(pixel $GENERATE_AT)"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: colours"
