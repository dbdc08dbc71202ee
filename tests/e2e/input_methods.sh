# SPDX-License-Identifier: MIT
# Sourced by the tests that type through a real input method, after lib.sh: fcitx5 or ibus, each
# with Mozc, started as a person's session starts them, in a fresh home (Mozc learns from what it
# converts). Mozc refuses to run as root: as root, the input method and the program run as
# nobody (AS_USER, START for start_app, IM_HOME).
# shellcheck shell=bash disable=SC2034 # START is for the tests that source this

if [ "$(id -u)" -eq 0 ]; then
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$NOBODY_HOME" XDG_RUNTIME_DIR=)
    IM_HOME=$NOBODY_HOME
    START=nobody
else
    AS_USER=(env)
    IM_HOME=$HOME
    START=path
fi
mkdir -p "$IM_HOME"
IM_PIDS=()

# start_fcitx5 ADDON...: fcitx5 with Mozc and only these addons, as im-config sets it up for Qt
# (QT_IM_MODULE=fcitx). No panel of its own (classic UI): the composition is drawn by the
# program, the candidates need not be shown.
start_fcitx5() {
    local addons
    addons=$(IFS=,; echo "$*")
    mkdir -p "$IM_HOME/.config/fcitx5"
    cat >"$IM_HOME/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
    chmod -R a+rwX "$IM_HOME"
    "${AS_USER[@]}" fcitx5 --disable=all --enable="$addons" >"$WORK/fcitx5.log" 2>&1 &
    IM_PIDS+=($!)
    # Its name on the bus first: fcitx5-remote before then can have D-Bus start a second fcitx5
    # from its service file, which then cannot take the name.
    wait_until 30 on_bus org.fcitx.Fcitx5 || fail "fcitx5 did not start: $(cat "$WORK/fcitx5.log")"
    export QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx
    IM=fcitx5
}

# start_ibus: ibus with Mozc, as GNOME starts it (QT_IM_MODULE=ibus).
start_ibus() {
    chmod -R a+rwX "$IM_HOME"
    "${AS_USER[@]}" ibus-daemon --panel=disable --config=disable >"$WORK/ibus.log" 2>&1 &
    IM_PIDS+=($!)
    # ibus talks on a bus of its own, whose address it writes for its clients to read.
    wait_until 30 "${AS_USER[@]}" ibus address >/dev/null \
        || fail "ibus did not start: $(cat "$WORK/ibus.log")"
    wait_until 30 ibus_takes_mozc || fail "ibus did not take Mozc: $(cat "$WORK/ibus.log")"
    export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
    IM=ibus
    # Mozc's own key on a key of the keyboard from the start: xdotool would map it onto a spare
    # key only for the press, and the program can read the press before the new key map.
    if [ -z "$(keycode Zenkaku_Hankaku)" ]; then
        local spare
        spare=$(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && $2 > 200 && !found {print $2; found = 1}')
        xmodmap -e "keycode $spare = Zenkaku_Hankaku" || fail "cannot set up: no spare key for Hankaku/Zenkaku"
    fi
    ZENKAKU_KEY=$(keycode Zenkaku_Hankaku)
}

# ibus_takes_mozc: Mozc is the engine (ibus engine NAME reports a failure when no text has the
# focus yet, and has switched all the same).
ibus_takes_mozc() {
    "${AS_USER[@]}" ibus engine mozc-jp >/dev/null 2>&1
    [ "$("${AS_USER[@]}" ibus engine 2>/dev/null)" = mozc-jp ]
}

remote() { "${AS_USER[@]}" fcitx5-remote "$@"; }
# switched STATE: asks fcitx5 to switch the input method of the focused text on (2) or off (1),
# and whether it now is: until fcitx5 has heard of the focus, there is nothing to switch.
switched() {
    remote "$([ "$1" = 2 ] && echo -o || echo -c)" && [ "$(remote)" = "$1" ]
}
# input_method_on, input_method_off: Mozc takes the keys, or lets them through. Under ibus, Mozc
# is the engine and starts off; its own key, Hankaku/Zenkaku, turns it on and off. The key goes to
# ibus after the focus it follows, on the same connection.
input_method_on() {
    if [ "$IM" = ibus ]; then xdotool key "$ZENKAKU_KEY"; return; fi
    wait_until 10 switched 2 || fail "the input method did not switch on: $(remote)"
}
input_method_off() {
    if [ "$IM" = ibus ]; then xdotool key "$ZENKAKU_KEY"; return; fi
    wait_until 10 switched 1 || fail "the input method did not switch off: $(remote)"
}

# F7 by its key, as F9 is (xvfb.sh): given the keysym, xdotool holds Alt on Debian 13 and later.
# compose: composes テスト (tesuto, F7) with the input method on, where the text cursor is.
compose() {
    input_method_on
    xdotool type --delay 100 tesuto
    xdotool key "$(keycode F7)"
}

# type_folder_and_fill: types IM_HOME/テスト into the entry, テスト through the input method,
# and expects F9 to fill that folder.
type_folder_and_fill() {
    click $ENTRY_AT
    xdotool key ctrl+a
    xdotool type --delay 20 "$IM_HOME/"
    # Every key typed reaches the entry before the input method is switched on, or the last would
    # be taken as Japanese ("/" as "・").
    wait_until 10 prints "$IM_HOME/" /usr/bin/python3 "$E2E_DIR/log_text.py" entry \
        || fail "the typed path did not reach the entry ($IM)"
    compose
    xdotool key Return
    input_method_off
    expect_eq "$(copy_text $ENTRY_AT)" "$IM_HOME/テスト" "the entry after テスト was committed ($IM)"
    xdotool key "$F9_KEY"
    wait_until 30 counts 20 entries_in "$IM_HOME/テスト" \
        || fail "F9 did not fill テスト ($IM): $(ls -A "$IM_HOME" "$IM_HOME/テスト" 2>&1)"
}

# mozc_server outlives the input method: it is ended by its own PID, found by the home it was
# given.
stop_input_method() {
    local environ
    [ ${#IM_PIDS[@]} -eq 0 ] || kill "${IM_PIDS[@]}" 2>/dev/null
    # A process may end while it is looked at.
    for environ in /proc/[0-9]*/environ; do
        [[ "$(cat "${environ%/environ}/comm" 2>/dev/null)" == mozc_server || \
            "$(cat "${environ%/environ}/comm" 2>/dev/null)" == ibus-* ]] \
            && grep -qxF "HOME=$IM_HOME" < <(tr '\0' '\n' <"$environ" 2>/dev/null) \
            && kill "$(basename "${environ%/environ}")" 2>/dev/null
    done 2>/dev/null
    return 0
}
trap 'stop_input_method; cleanup' EXIT
