#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program follows the real desktop portal, xdg-desktop-portal with GNOME's backend
# (xdg-desktop-portal-gtk) on the test's own bus, on X11 and on Wayland: GNOME's own setting
# (org.gnome.desktop.interface color-scheme, in a keyfile of the test's HOME) is dark at the
# start, then turned light, dark, and back to GNOME's default, where the portal has no
# preference and the desktop's files (light) decide.
source "$(dirname "$0")/lib.sh"
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=0\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
color_scheme() { gsettings set org.gnome.desktop.interface color-scheme "$1" || fail "gsettings could not set $1"; }
# on_bus NAME: someone has NAME on the test's bus.
on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$1" \
        | grep -q 'boolean true'
}

start_x
# Started by hand: the test's bus starts no services of its own. The portal takes the backend
# that says it is for GNOME.
XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal-gtk >"$WORK/portal-gtk.log" 2>&1 &
X_PIDS+=($!)
wait_until 30 'on_bus org.freedesktop.impl.portal.desktop.gtk' \
    || fail "xdg-desktop-portal-gtk did not start: $(cat "$WORK/portal-gtk.log")"
XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal >"$WORK/portal.log" 2>&1 &
X_PIDS+=($!)
wait_until 30 'on_bus org.freedesktop.portal.Desktop' \
    || fail "xdg-desktop-portal did not start: $(cat "$WORK/portal.log")"
start_weston

for platform in x11 wayland; do
    color_scheme prefer-dark
    if [ "$platform" = x11 ]; then start_app path; else start_app wayland; fi
    for step in "start dark" "prefer-light light" "prefer-dark dark" "default light"; do
        scheme=${step% *} want=${step#* }
        [ "$scheme" = start ] || color_scheme "$scheme"
        # shellcheck disable=SC2034 # read by the condition
        colour=$([ "$want" = dark ] && echo "$DARK" || echo "$LIGHT")
        wait_until 30 'test "$(window_colour "$platform")" = "$colour"' \
            || fail "$platform, color-scheme $scheme: the window shows $(window_colour "$platform")"
        echo "ok: $platform, color-scheme $step"
    done
    if [ "$platform" = x11 ]; then xdotool key ctrl+q; else locate_on_wayland && wl_click $CLOSE_BUTTON_AT; fi
    expect_exit 0 "closing on $platform"
done
echo "PASS: desktop_portal"
