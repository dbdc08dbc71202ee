#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window as a screen reader meets it: AT-SPI on a bus of this test's own.
if [ -z "${OSTROLAN_PRIVATE_BUS:-}" ]; then
    OSTROLAN_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_x
# The listener is there before the program starts, so that the program hears of it at once.
/usr/bin/python3 "$(dirname "$0")/accessibility.py" "$WORK/listening" "$@" &
checker=$!
wait_until 30 'test -e "$WORK/listening"' || fail "the AT-SPI listener did not start"
start_app path
wait "$checker" || fail "see above"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: accessibility"
