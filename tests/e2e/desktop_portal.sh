#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program follows the real desktop portal, xdg-desktop-portal on the test's own bus,
# with GNOME's backend and with KDE's, on X11 and on Wayland. The desktop's own setting is dark
# at the start, then turned light and dark again while the program runs: GNOME's
# (org.gnome.desktop.interface color-scheme, in a keyfile GSettings of the test's HOME), and
# KDE's colours in kdeglobals, announced as Plasma announces a new colour scheme. Last, GNOME's
# default, where the portal has no preference and the desktop's files (light) decide.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/appearance.sh"
source "$(dirname "$0")/compositors.sh"
export GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-application-prefer-dark-theme=0\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
KDE_BACKEND=$(dpkg -L xdg-desktop-portal-kde | grep '/xdg-desktop-portal-kde$' | head -n 1)

off_bus() { ! on_bus "$1"; }

# desktop_setting gtk|kde dark|light|default: the desktop's own setting, as its settings change it.
desktop_setting() {
    case "$1 $2" in
        "gtk default") gsettings set org.gnome.desktop.interface color-scheme default ;;
        gtk\ *) gsettings set org.gnome.desktop.interface color-scheme "prefer-$2" ;;
        kde\ *)
            local background=35,38,41 text=252,252,252
            [ "$2" = light ] && background=239,240,241 text=35,38,41
            printf '[Colors:View]\nBackgroundNormal=%s\nForegroundNormal=%s\n[Colors:Window]\nBackgroundNormal=%s\nForegroundNormal=%s\n' \
                "$background" "$text" "$background" "$text" >"$XDG_CONFIG_HOME/kdeglobals"
            dbus-send --session --type=signal /KGlobalSettings org.kde.KGlobalSettings.notifyChange int32:0 int32:0 ;;
    esac || fail "the $1 setting could not be made $2"
}

# start_portal gtk|kde: the backend, then the portal, which takes the backend that says it is for
# that desktop. Started by hand: the test's bus starts no services of its own.
PORTAL_PIDS=()
start_portal() {
    local desktop=GNOME backend=(/usr/libexec/xdg-desktop-portal-gtk) name=org.freedesktop.impl.portal.desktop.gtk
    if [ "$1" = kde ]; then
        desktop=KDE name=org.freedesktop.impl.portal.desktop.kde
        # KDE's backend takes its colours from its Qt platform theme, which reads kdeglobals.
        backend=(env QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME=kde "$KDE_BACKEND")
    fi
    XDG_CURRENT_DESKTOP=$desktop "${backend[@]}" >"$WORK/portal-$1.log" 2>&1 &
    PORTAL_PIDS=($!)
    wait_until 30 on_bus "$name" || fail "the $1 backend did not start: $(cat "$WORK/portal-$1.log")"
    XDG_CURRENT_DESKTOP=$desktop /usr/libexec/xdg-desktop-portal >"$WORK/portal.log" 2>&1 &
    PORTAL_PIDS+=($!)
    X_PIDS+=("${PORTAL_PIDS[@]}")
    wait_until 30 on_bus org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not start: $(cat "$WORK/portal.log")"
}
stop_portal() {
    kill "${PORTAL_PIDS[@]}"
    wait_until 30 off_bus org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not end"
}

start_x
start_weston
for backend in gtk kde; do
    steps=("start dark" "light light" "dark dark")
    [ "$backend" = gtk ] && steps+=("default light")
    desktop_setting $backend dark
    start_portal $backend
    for platform in x11 wayland; do
        desktop_setting $backend dark
        if [ "$platform" = x11 ]; then start_app path; else start_app wayland; fi
        for step in "${steps[@]}"; do
            setting=${step% *} want=${step#* }
            [ "$setting" = start ] || desktop_setting $backend "$setting"
            expect_appearance "$platform" "$want" "$backend, $platform, setting $step"
        done
        close_on "$platform"
    done
    stop_portal
done
echo "PASS: desktop_portal"
