#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a screen reader meets it, through AT-SPI.
source "$(dirname "$0")/lib.sh"
start_x
# The listener is there before the program starts, so that the program hears of it at once.
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$WORK/listening" "$@" &
checker=$!
wait_until 30 test -e "$WORK/listening" || fail "the AT-SPI listener did not start"
start_app path
wait "$checker" || fail "see above"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: accessibility"
