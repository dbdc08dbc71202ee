# SPDX-License-Identifier: MIT
# The window's appearance as painted, for the end-to-end tests, sourced after lib.sh.
# shellcheck shell=bash

# pixel X Y: the colour at client X Y as #rrggbb.
pixel() {
    local ox oy
    read -r ox oy <<<"$(client_origin)"
    import -window root -crop "1x1+$((ox + $1))+$((oy + $2))" +repage -depth 8 txt:- 2>/dev/null \
        | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr 'A-F' 'a-f'
}

# The window's own colour in the light and the dark appearance.
# shellcheck disable=SC2034 # for the tests
DARK="#1f2329" LIGHT="#f2f4f7"

# window_colour x11|wayland: the window's own colour, just inside its client area, as #rrggbb.
window_colour() {
    if [ "$1" = x11 ]; then
        pixel 4 4
    else
        local cx cy
        read -r cx cy <<<"$CLIENT_AT"
        import -window "$WESTON" -crop "1x1+$((cx + 4))+$((cy + 4))" +repage -depth 8 txt:- 2>/dev/null \
            | grep -o '#[0-9A-Fa-f]\{6\}' | head -1 | tr 'A-F' 'a-f'
    fi
}

# expect_appearance x11|wayland dark|light WHAT: waits for the window to show that appearance.
expect_appearance() {
    local want
    want=$([ "$2" = dark ] && echo "$DARK" || echo "$LIGHT")
    wait_until 30 prints "$want" window_colour "$1" \
        || fail "$3: the window shows $(window_colour "$1"), not $2"
    echo "ok: $3"
}

# close_on x11|wayland: closes the window, by Ctrl+Q on X11 and by its frame's button on Wayland.
close_on() {
    if [ "$1" = x11 ]; then xdotool key ctrl+q; else locate_on_wayland && wl_click $CLOSE_BUTTON_AT; fi
    expect_exit 0 "closing on $1"
}
