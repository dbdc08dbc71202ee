#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A start that can't show the window says why in one line on stderr and ends with status 1.
source "$(dirname "$0")/lib.sh"

# try_start WHAT EXPECTED_REASON ENV...: starts the program with ENV and checks how it ends.
try_start() {
    local what=$1 reason=$2
    shift 2
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" timeout 20 "$PROGRAM_DIR/ostrolan" \
        >"$WORK/out" 2>"$WORK/err" || status=$?
    expect_eq "$status" 1 "exit status ($what)"
    expect_eq "$(wc -l <"$WORK/err")" 1 "lines on stderr ($what): $(cat "$WORK/err")"
    # The reason in the program's words, or in Qt's around the display's name.
    local said form
    said=$(cat "$WORK/err")
    form=$(expected no_window %1)
    [[ "$said" == "${form%%\%1*}"*"$reason"*"${form#*\%1}" ]] || fail "stderr ($what): $said"
    [ ! -s "$WORK/out" ] || fail "stdout ($what): $(cat "$WORK/out")"
}

try_start "no DISPLAY" "$(expected no_display)"
# A display number that no server answers: Qt's own words, without the hint about a library
# that Qt 6.5 and later add to every failed xcb start.
try_start "no server" "could not connect to display :4711" DISPLAY=:4711
grep -q "xcb-cursor" "$WORK/err" && fail "a library named as the reason a server did not answer: $(cat "$WORK/err")"
try_start "no Wayland socket" "$(expected no_wayland_socket "$XDG_RUNTIME_DIR/nowhere")" WAYLAND_DISPLAY=nowhere
try_start "Wayland asked for" "$(expected no_wayland_socket /tmp/nowhere)" DISPLAY=:4711 \
    WAYLAND_DISPLAY=/tmp/nowhere QT_QPA_PLATFORM=wayland
# A library of the xcb plugin that cannot be loaded: then the plugin is the reason.
mkdir "$WORK/broken"
: >"$WORK/broken/libxcb-icccm.so.4"
try_start "a library missing" "xcb" DISPLAY=:4711 LD_LIBRARY_PATH="$WORK/broken"
grep -q "could not connect" "$WORK/err" && fail "a display named as the reason the plugin did not load: $(cat "$WORK/err")"
echo "PASS: no display"
