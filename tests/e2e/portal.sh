#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program follows the desktop's light or dark appearance as the XDG desktop portal
# announces it, on X11 and on Wayland: a stand-in portal on a bus of this test's own starts dark,
# turns light, dark again, then has no preference, and the desktop's files (light) decide.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appearance.sh"
source "$(dirname "$0")/compositors.sh"
PORTAL_STUB=${PORTAL_STUB:?path to the built portal_stub}
mkdir -p "$HOME/.config/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=0\n' >"$HOME/.config/gtk-3.0/settings.ini"

start_x
start_weston
for platform in x11 wayland; do
    coproc PORTAL { exec "$PORTAL_STUB" 1 0; }
    X_PIDS+=("$PORTAL_PID")
    read -r ready <&"${PORTAL[0]}"
    expect_eq "$ready" ready "the stand-in portal"
    if [ "$platform" = x11 ]; then start_app path; else start_app wayland; fi
    for step in "start dark" "2 light" "1 dark" "0 light"; do
        scheme=${step% *} want=${step#* }
        [ "$scheme" = start ] || echo "$scheme" >&"${PORTAL[1]}"
        expect_appearance "$platform" "$want" "$platform, portal $step"
    done
    close_on "$platform"
    eval "exec ${PORTAL[1]}>&-"
    wait "$PORTAL_PID" 2>/dev/null || true
done
echo "PASS: portal"
