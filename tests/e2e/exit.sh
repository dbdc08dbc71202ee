#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every way out ends with status 0 and writes the position file beside the program, in its
# exact form, however the program was started: a logout's SIGTERM, a lost display's SIGHUP and
# a terminal's Ctrl+C (SIGINT) among them.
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

echo "PASS: exit"
