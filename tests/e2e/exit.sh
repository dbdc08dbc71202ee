#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every way out ends with status 0 and writes the position file beside the program, in its
# exact form, however the program was started: a logout's SIGTERM, a lost display's SIGHUP and
# a terminal's Ctrl+C (SIGINT) among them, blocked or not by what started it. The signals end
# it so from the first instant; a window the window manager has not placed yet keeps no place.
source "$(dirname "$0")/lib.sh"
start_x
config=$PROGRAM_DIR/ostrolan_config.json

try_way() {
    local started=$1 way=$2
    rm -f "$config"
    start_app "$started"
    case "$way" in
        button) click $CLOSE_AT ;;
        ctrl+q) click $ENTRY_AT && xdotool key ctrl+q ;;
        ctrl+shift+q) click $LOG_AT && xdotool key ctrl+shift+q ;;
        caps-lock) xdotool key Caps_Lock ctrl+q Caps_Lock ;;
        title-bar) wmctrl -c Ostrolan ;;
        SIG*) kill -s "${way#SIG}" "$APP_PID" ;;
    esac
    expect_exit 0 "$way, started by $started"
    [ -f "$config" ] || fail "no position file after $way (started by $started)"
    [[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] || fail "position file after $way: $(cat "$config")"
    [ "$(tail -c 1 "$config" | od -An -c | tr -d ' ')" = "}" ] || fail "the file ends in a line end"
    [ ! -e "$WORK/elsewhere/ostrolan_config.json" ] || fail "position file written to the working folder"
    echo "ok: $way, started by $started"
}

try_way path button
try_way relative ctrl+q
try_way bare ctrl+shift+q
try_way path caps-lock
try_way bare title-bar
try_way path SIGTERM
try_way path SIGHUP
try_way path SIGINT

# handles SIGNAL PID: the process has its handler for SIGNAL (SigCgt in /proc/PID/status).
handles() {
    local caught
    caught=$(awk '$1 == "SigCgt:" {print $2}' "/proc/$2/status" 2>/dev/null) || return 1
    [ -n "$caught" ] && (((0x$caught >> ($(kill -l "$1") - 1)) & 1))
}

# At once: each signal as soon as the program can hear it ends it with status 0, and it can hear
# them long before its window is up. Its fonts read afresh (cold_fonts), as on a first start,
# keep the window a while in coming.
cold_fonts "$WORK"
for signal in TERM HUP INT; do
    rm -rf "$WORK/fc-cache" "$config"
    (cd "$WORK" && FONTCONFIG_FILE=$WORK/fonts.conf exec env --default-signal "$PROGRAM_DIR/ostrolan") &
    APP_PID=$!
    deadline=$((SECONDS + 30))
    until handles "$signal" "$APP_PID"; do
        ! ended "$APP_PID" && [ "$SECONDS" -lt "$deadline" ] || fail "the program never handled SIG$signal"
    done
    [ -z "$(xdotool search --name '^Ostrolan$' 2>/dev/null)" ] || fail "the window came before SIG$signal was handled"
    kill -s "$signal" "$APP_PID"
    expect_exit 0 "SIG$signal at start"
    [ ! -e "$config" ] || fail "a place was kept for a window never placed: $(cat "$config")"
    echo "ok: SIG$signal at start"
done

# Started with SIGTERM blocked, as some launchers leave it: SIGTERM still closes the window.
rm -f "$config"
(cd "$WORK" && exec env --default-signal --block-signal=TERM "$PROGRAM_DIR/ostrolan") &
APP_PID=$!
wait_until 60 find_window || fail "no window"
wait_until 10 focused || xdotool windowactivate "$WINDOW" 2>/dev/null || true
kill -s TERM "$APP_PID"
expect_exit 0 "SIGTERM, started with it blocked"
[[ "$(cat "$config" 2>&1)" =~ $POSITION_FILE_FORM ]] || fail "position file after a blocked SIGTERM: $(cat "$config" 2>&1)"
echo "ok: SIGTERM, started with it blocked"

# A window the window manager has not placed (openbox held still): SIGTERM keeps the older place.
printf '{"x": 123, "y": 45}' >"$config"
kill -s STOP "$OPENBOX_PID"
(cd "$WORK" && exec env --default-signal "$PROGRAM_DIR/ostrolan") &
APP_PID=$!
wait_until 60 prints_other_than "" xdotool search --name '^Ostrolan$' || fail "no window asked for"
kill -s TERM "$APP_PID"
expect_exit 0 "SIGTERM before the window was placed"
kill -s CONT "$OPENBOX_PID"
expect_eq "$(cat "$config")" '{"x": 123, "y": 45}' "the position file after a close before the window was placed"
echo "ok: SIGTERM before the window was placed"

echo "PASS: exit"
