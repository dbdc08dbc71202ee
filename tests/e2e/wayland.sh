#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on Wayland, under Weston. Weston runs as a client of the test's X server, so
# that xdotool drives it through X; the program has no DISPLAY and talks Wayland alone. Its log
# is read through AT-SPI.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/compositors.sh"
source "$(dirname "$0")/made.sh"
config=$PROGRAM_DIR/ostrolan_config.json
requests() { grep -c " -> xdg_toplevel[@#][0-9]*\.$1(" "$WORK/wayland.log" || true; }
# at_its_size: the window is on Weston's screen, its client area 580 x 540.
at_its_size() { locate_on_wayland && [ "$CLIENT_SIZE" = 580x540 ]; }
off_weston() { ! weston_view; }

# A position file that must be neither read nor written: Wayland gives programs no say over
# their place.
printf '{"x": 5, "y": 6}' >"$config"
inotifywait -m -e open,access,modify,attrib,moved_to,create,delete --format '%e %f' "$PROGRAM_DIR" \
    >"$WORK/touched" 2>"$WORK/inotify.log" &
wait_until 30 grep -q "Watches established" "$WORK/inotify.log" || fail "inotifywait did not start"
X_PIDS+=($!)

start_x
start_weston
start_app wayland
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Ostrolan")' "$WORK/wayland.log" || fail "no title Ostrolan"
expect_eq "$CLIENT_SIZE" "580x540" "client area"

# F9 makes the items and logs them.
wl_click $LOG_AT
xdotool key "$F9_KEY"
wait_until 30 counts 20 items || fail "expected 20 items, found $(items)"
check_items "$HOME/Desktop"
log=$(/usr/bin/python3 "$E2E_DIR/log_text.py") || fail "the log could not be read"
expect_eq "$(grep -c "^\[[0-9:]*\] $(expected made)" <<<"$log")" 20 "item lines"
grep -qF "$(expected "done" 20)" <<<"$log" || fail "no end line in: $log"

# Maximize, from the frame's button and from Weston's own Super+Shift+M: the compositor's
# maximized state is handed back at once, and the window is as it was.
for way in button binding; do
    before=$(requests unset_maximized)
    if [ "$way" = button ]; then wl_click $MAXIMIZE_AT; else xdotool key super+shift+m; fi
    wait_until 30 counts_over "$before" requests unset_maximized \
        || fail "the maximize ($way) was not handed back; the window's last words with Weston:" \
            "$(grep -E 'xdg_toplevel|wl_pointer[@#][0-9]*\.(button|enter)' "$WORK/wayland.log" | tail -n 8)"
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the maximize ($way)"
    wait_until 30 at_its_size || fail "client area after maximize ($way): $CLIENT_SIZE"
    echo "ok: maximize by the $way"
done

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
wait_until 30 off_weston || fail "the closed window stays on Weston's screen"
start_app wayland
wl_click $CLOSE_BUTTON_AT
expect_exit 0 "the frame's close button"

! grep -q 'ostrolan_config' "$WORK/touched" || fail "the position file was touched: $(grep ostrolan_config "$WORK/touched")"
expect_eq "$(cat "$config")" '{"x": 5, "y": 6}' "position file"
echo "PASS: wayland"
