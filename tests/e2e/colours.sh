#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two coloured buttons' fills on screen, and under the mouse pointer.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appearance.sh"
start_x
start_app path

xdotool mousemove 1200 1000
wait_until 10 prints "#2b6cb0" pixel $GENERATE_AT || fail "generate fill: $(pixel $GENERATE_AT)"
wait_until 10 prints "#718096" pixel $CLOSE_AT || fail "close fill: $(pixel $CLOSE_AT)"

xdotool mousemove --window "$WINDOW" $((${GENERATE_AT% *} + 60)) ${GENERATE_AT#* }
wait_until 10 prints "#2c5282" pixel $GENERATE_AT || fail "generate hover: $(pixel $GENERATE_AT)"
xdotool mousemove --window "$WINDOW" $((${CLOSE_AT% *} + 150)) ${CLOSE_AT#* }
wait_until 10 prints "#4a5568" pixel $CLOSE_AT || fail "close hover: $(pixel $CLOSE_AT)"
wait_until 10 prints "#2b6cb0" pixel $GENERATE_AT || fail "generate fill after hover: $(pixel $GENERATE_AT)"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: colours"
