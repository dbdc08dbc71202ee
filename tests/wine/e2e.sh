#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows program under Wine on a private X server: its window, a run of 20 into the
# Desktop, a Windows link at an item's name where Wine can make one, the position file beside
# the exe, the registry's dark setting, and status 0 on every way out.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e/appearance.sh"
source "$(dirname "$0")/../e2e/made.sh"
export WINEPREFIX=$WORK/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's server outlives the program for a while and saves the registry into the prefix as it
# ends: removing the prefix meanwhile fails, and with it a test that had passed. It ends first.
trap '{ wineserver -k && wineserver -w; } 2>/dev/null || true; cleanup' EXIT
# The exe's own manifest: Windows 10/11, long paths, per-monitor DPI, UTF-8.
manifest=$(x86_64-w64-mingw32-windres -i "$OSTROLAN" -O rc | sed -n '/RT_MANIFEST/,/^END/p')
for setting in 'supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""' '>true</longPathAware>' \
    '>PerMonitorV2</dpiAwareness>' '>UTF-8</activeCodePage>'; do
    grep -qF "$setting" <<<"$manifest" || fail "the exe's manifest lacks $setting: $manifest"
done

# Wine links the Windows user's Desktop to this one only if it is there when the prefix is made.
desktop=$HOME/Desktop
mkdir -p "$desktop"
start_x
wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"
wineserver -w
windows_desktop=$WINEPREFIX/drive_c/users/$(id -un)/Desktop
expect_eq "$(readlink -f "$windows_desktop")" "$(readlink -f "$desktop")" "the Windows Desktop"
start_app wine
expect_eq "$(client_size)" "580x540" "window size"
expect_appearance x11 light "light at the start"

# One run of 20: every name once, in Unicode as the program spells it.
xdotool key "$F9_KEY"
wait_until 20 counts 20 items || fail "expected 20 items, found $(items)"
check_items "$desktop"
numbers=$(find "$desktop" -mindepth 1 -maxdepth 1 -type f -printf '%f\n' | sed 's/.*_\([0-9]*\)\..*/\1/' | sort)
[ -z "$(uniq -d <<<"$numbers")" ] || fail "an item number used twice: $numbers"
folders=$(find "$desktop" -mindepth 1 -maxdepth 1 -type d | wc -l)
for n in $(seq 2 "$folders"); do
    [ -d "$desktop/$(expected folder) ($n)" ] || fail "folder $n of $folders is missing"
done
[ "$folders" -eq 0 ] || [ -d "$desktop/$(expected folder)" ] || fail "the first folder is missing"
log_text | grep -qF "$(expected "done" 20)" || fail "no end line in the log"

# The chooser, the system's own: over the window and its, and cancelled, it leaves the entry as it
# was and nothing in the registry (Qt's dialog kept its history under Software\QtProject).
entry_before=$(copy_text $ENTRY_AT)
shown_before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)
new_window() {
    chooser=$(comm -13 <(echo "$shown_before") <(xdotool search --onlyvisible --name . 2>/dev/null | sort) | head -1)
    [ -n "$chooser" ]
}
click $BROWSE_AT
wait_until 30 new_window || fail "no chooser appeared"
expect_owned_by_window "$chooser"
chooser_frame=$(frame_of "$chooser")
wmctrl -i -c "$chooser"
wait_until 30 gone_from_screen "$chooser_frame" || fail "the chooser stayed open"
expect_eq "$(copy_text $ENTRY_AT)" "$entry_before" "the entry after a cancel"
if wine reg query 'HKCU\Software\QtProject' >"$WORK/reg.log" 2>&1; then
    fail "the chooser wrote into the registry: $(cat "$WORK/reg.log")"
fi
echo "ok: the chooser, cancelled, left nothing in the registry"

# A target folder deeper than 260 characters, typed into the entry: made, parents and all, and
# filled.
deep=$WORK/$(printf 'a-folder-with-a-rather-long-name-%02d/' $(seq 1 9))deepest
# winepath cuts a path at 260 characters; Wine's Z: is /.
deep_windows="Z:${deep//\//\\}"
[ ${#deep_windows} -gt 300 ] || fail "the deep path is only ${#deep_windows} characters long"
click $ENTRY_AT
xdotool key ctrl+a
xdotool type --delay 5 "$deep_windows"
xdotool key "$F9_KEY"
wait_until 20 counts 20 entries_in "$deep" \
    || fail "expected 20 items in the ${#deep_windows}-character folder: $(log_text | tail -n 3)"
check_items "$deep"
echo "ok: a run into a folder of ${#deep_windows} characters"

# A Windows link at an item's name, if this Wine can make one.
probe=$WORK/probe
mkdir -p "$probe"
printf precious >"$WORK/outside.txt"
wine cmd /c mklink "$(winepath -w "$probe")\\link" "$(winepath -w "$WORK/outside.txt")" >/dev/null 2>&1 || true
if [ -L "$probe/link" ]; then
    fail "this Wine makes links: plant one at an item's name and expect the run to refuse it"
else
    echo "NOTE: Wine's mklink reports success but makes no link, so refusing a Windows link can't be tested here"
fi

# Ctrl+Q saves the place; the next start returns there.
reopens_where_left wine
click $CLOSE_AT
expect_exit 0 "the close button"

# The dark setting, in the registry at the start and changed while the program runs, announced
# as Windows announces a person's change (WM_SETTINGCHANGE "ImmersiveColorSet"): the window
# follows it both ways, and each change asks for the title bar to match. Wine draws its frame
# alike either way, so what shows is the call (DwmSetWindowAttribute, attribute 20) in Wine's
# relay log; the title bar's close ends it.
SETTING_CHANGED=${SETTING_CHANGED:?path to the built setting_changed.exe}
set_apps_use_light_theme() {
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme \
        /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || fail "could not set AppsUseLightTheme to $1"
}
title_bar_asks() { grep -c 'Call dwmapi.DwmSetWindowAttribute([0-9a-f]*,00000014,' "$WORK/wine.log" || true; }
set_apps_use_light_theme 0
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d dwmapi.DwmSetWindowAttribute /f \
    >/dev/null 2>&1 || fail "could not limit Wine's relay log"
wineserver -w
WINEDEBUG=+relay start_app wine
expect_appearance x11 dark "dark at the start"
for step in "1 light" "0 dark" "1 light" "0 dark"; do
    read -r light_theme appearance <<<"$step"
    asked=$(title_bar_asks)
    set_apps_use_light_theme "$light_theme"
    wine "$SETTING_CHANGED" || fail "the change could not be announced"
    expect_appearance x11 "$appearance" "AppsUseLightTheme $light_theme followed"
    wait_until 10 counts_over "$asked" title_bar_asks || fail "the title bar was not asked to match"
done
wmctrl -i -c "$WINDOW"
expect_exit 0 "the window manager's close"
echo "PASS: wine"
