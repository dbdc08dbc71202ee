#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under KDE's compositor: KWin with its virtual backend, on a bus of the test's
# own, with its Breeze frame; on X11 through KWin's Xwayland, and natively on Wayland. KWin's own
# ways are used where X can't reach: keys from its fake input device (kwin_keys.py), its key
# bindings through its shortcut service, what the window is through a KWin script, the frame's
# close as the close button does it (a script); the run on Wayland through the button's
# accessible action.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/compositors.sh"
source "$(dirname "$0")/made.sh"
config=$PROGRAM_DIR/ostrolan_config.json

start_accessibility_bus
# kwin_wayland carries a file capability that a container may not grant: a copy has none.
cp /usr/bin/kwin_wayland "$WORK/kwin_wayland"
# The keyboard is KWin's fake input device, which KWin offers only to a program whose desktop
# entry asks for it (as KDE Connect's does): kwin_keys.py, run by a Python of its own, since
# KWin takes the first entry it finds for an executable, and Debian has one for Python.
cp "$(readlink -f /usr/bin/python3)" "$WORK/ostrolan-tests-keyboard"
mkdir -p "$HOME/.local/share/applications"
printf '[Desktop Entry]\nType=Application\nName=Ostrolan tests keyboard\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
    "$WORK/ostrolan-tests-keyboard" >"$HOME/.local/share/applications/ostrolan-tests-keyboard.desktop"
# KWin finds desktop entries in KDE's cache of them, which a session's start builds from the
# applications its menu holds (a menu of all of them, where KDE's own older libraries ask for one).
mkdir -p "$HOME/.config/menus"
printf '<Menu><Name>Applications</Name><DefaultAppDirs/><Include><All/></Include></Menu>\n' \
    >"$HOME/.config/menus/applications.menu"
"$(command -v kbuildsycoca6 kbuildsycoca5 | head -n 1)" --noincremental >"$WORK/kbuildsycoca.log" 2>&1 \
    || fail "KDE's cache of desktop entries could not be built: $(tail -n 3 "$WORK/kbuildsycoca.log")"
start_compositor kwin env QT_LOGGING_RULES="kwin_scripting.debug=true" "$WORK/kwin_wayland" --virtual --xwayland \
    --socket ostrolan-test --width 1024 --height 768
# Plugged in for the whole session: a keyboard coming and going takes the focus with it. input
# CHORD (F9, ctrl+q) presses it, where the active window takes it.
start_input "KWin's keyboard for the tests" "$WORK/ostrolan-tests-keyboard" "$E2E_DIR/kwin_keys.py" ostrolan-test
kwin() { gdbus call --session --dest org.kde.KWin "$@" >/dev/null; }
# kwin_shortcut NAME: KWin's key binding NAME, as its keys would have it.
kwin_shortcut() {
    gdbus call --session --dest org.kde.kglobalaccel --object-path /component/kwin \
        --method org.kde.kglobalaccel.Component.invokeShortcut "$1" >/dev/null || fail "no KWin shortcut $1"
}
# kwin_script JS: runs JS in KWin; what it says (say(TEXT)) comes back, a line each.
kwin_script() {
    local before
    said() { grep -o 'ostrolan-test-said .*' "$WORK/kwin.log" | sed 's/^ostrolan-test-said //; s/"$//'; }
    said_lines() { said | wc -l; }
    before=$(said | wc -l)
    # What every script starts with: say(), ostrolan and activate() (kwin_prelude.js).
    { cat "$E2E_DIR/kwin_prelude.js"; echo "$1"; } >"$WORK/script.js"
    kwin --object-path /Scripting --method org.kde.kwin.Scripting.loadScript "$WORK/script.js" ostrolan-test
    kwin --object-path /Scripting --method org.kde.kwin.Scripting.start
    wait_until 10 counts_over "$before" said_lines \
        || fail "the KWin script said nothing: $(grep kwin_scripting "$WORK/kwin.log" | tail -n 3)"
    kwin --object-path /Scripting --method org.kde.kwin.Scripting.unloadScript ostrolan-test
    said | tail -n +$((before + 1))
}
# window_as_kwin_has_it: "CAPTION WIDTHxHEIGHT MAXIMIZABLE" of the program's window, its size the
# client's own surface's.
window_as_kwin_has_it() {
    kwin_script 'say(ostrolan ? ostrolan.caption + " " + ostrolan.bufferGeometry.width + "x"
    + ostrolan.bufferGeometry.height + " " + ostrolan.maximizable : "none");'
}
# close_by_frame: the program's window closed as its frame's close button does it.
close_by_frame() { kwin_script 'ostrolan.closeWindow(); say("closed");' >/dev/null; }
# maximize: KWin's key binding for a maximize, on the program's window made the active one.
maximize() {
    kwin_script 'activate(); say("active");' >/dev/null
    kwin_shortcut "Window Maximize"
}

# X11: the position file is read and written, as on any X11 desktop.
printf '{"x": 100, "y": 80}' >"$config"
start_app path
expect_eq "$(xdotool getwindowname "$WINDOW")" "Ostrolan" "title (X11)"
expect_eq "$(client_size)" "580x540" "client area (X11)"
# (Its surface on X11 holds KWin's frame too.)
expect_eq "$(window_as_kwin_has_it | cut -d ' ' -f 1,3)" "Ostrolan false" "the window as KWin has it (X11)"
at=$(client_origin)
# KWin offers no maximize for a window of a fixed size, by its key binding or asked by EWMH.
! xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE || fail "KWin allows a maximize (X11)"
maximize
wmctrl -i -r "$WINDOW" -b add,maximized_vert,maximized_horz
input F9
wait_until 30 counts 20 items || fail "expected 20 items (X11), found $(items)"
check_items "$HOME/Desktop"
expect_eq "$(client_size)" "580x540" "client area after a maximize (X11)"
! xprop -id "$WINDOW" _NET_WM_STATE | grep -q MAXIMIZED || fail "maximized (X11): $(xprop -id "$WINDOW" _NET_WM_STATE)"
input ctrl+q
expect_exit 0 "Ctrl+Q (X11)"
[[ "$(cat "$config")" =~ $POSITION_FILE_FORM ]] || fail "position file (X11): $(cat "$config")"
start_app path
expect_eq "$(client_origin)" "$at" "reopened at (X11)"
# KWin draws the frames of X11 windows in its own scene, where X can't click.
read -r _ _ title_height _ <<<"$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | tr -d , | cut -d = -f 2)"
[ "$title_height" -gt 0 ] || fail "KWin drew no frame: $(xprop -id "$WINDOW" _NET_FRAME_EXTENTS)"
close_by_frame
expect_exit 0 "the frame's close (X11)"
echo "ok: X11 through KWin's Xwayland"

# Wayland: the program has no say over its place, and the position file is left alone.
printf '{"x": 5, "y": 6}' >"$config"
rm -rf "$HOME/Desktop"
mkdir -p "$HOME/Desktop"
# KWin 6 may hold the focus back from a window that no person's action started: nothing here
# needs it.
start_on_kwin() {
    run_on_wayland
    wait_until 30 prints_other_than none window_as_kwin_has_it || fail "KWin has no window titled Ostrolan"
}
start_on_kwin
grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Ostrolan")' "$WORK/wayland.log" || fail "no title Ostrolan (Wayland)"
# KWin draws the frame (the decoration's mode 2, server side), and maximizes a window that has a
# minimum size only; the program hands it back.
grep -q 'zxdg_toplevel_decoration_v1[@#][0-9]*\.configure(2)' "$WORK/wayland.log" || fail "KWin draws no frame (Wayland)"
expect_eq "$(window_as_kwin_has_it)" "Ostrolan 580x540 true" "the window as KWin has it (Wayland)"
maximize
wait_until 30 grep -q " -> xdg_toplevel[@#][0-9]*\.unset_maximized(" "$WORK/wayland.log" \
    || fail "the maximize was not handed back (Wayland)"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the maximize (Wayland)"
wait_until 30 shows "^Ostrolan 580x540 " window_as_kwin_has_it \
    || fail "the window as KWin has it after the maximize (Wayland): $(window_as_kwin_has_it)"
/usr/bin/python3 "$E2E_DIR/press_run.py" || fail "the run button could not be pressed"
wait_until 30 counts 20 items || fail "expected 20 items (Wayland), found $(items)"
check_items "$HOME/Desktop"
close_by_frame
expect_exit 0 "the frame's close (Wayland)"
expect_eq "$(cat "$config")" '{"x": 5, "y": 6}' "position file (Wayland)"
echo "PASS: kwin"
