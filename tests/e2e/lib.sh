# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests: a private X server with a window manager, a fresh HOME,
# and the real program driven through X alone.
# shellcheck shell=bash
set -euo pipefail
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_DIR/../../scripts/xvfb.sh"

OSTROLAN=${OSTROLAN:?path to the built ostrolan}
WORK=$(mktemp -d)
chmod 755 "$WORK"
export HOME=$WORK/home
mkdir -p "$HOME"
# The program lives in a folder of its own, so its position file lands there.
PROGRAM_DIR=$WORK/program
mkdir -p "$PROGRAM_DIR"
cp "$OSTROLAN" "$PROGRAM_DIR/"
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY GTK_THEME
# Another user can't read the clone's suppressions file where the clone is private (/root):
# the program gets a copy it can read.
if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$WORK/lsan.supp"
    chmod 644 "$WORK/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[1]}"/$WORK/lsan.supp}
fi
# The home and working folder of a start as another user (start_app nobody).
NOBODY_HOME=$WORK/nobody

APP_PID=
WINDOW=

fail() {
    echo "FAIL: $*" >&2
    # What the program said on Wayland, without its protocol trace.
    [ -s "$WORK/wayland.log" ] && grep -v '^\[' "$WORK/wayland.log" | tail -n 40 >&2
    [ -n "${DISPLAY:-}" ] && import -window root "$WORK/failure.png" 2>/dev/null \
        && cp "$WORK/failure.png" "${TMPDIR:-/tmp}/ostrolan-e2e-failure-$$.png" \
        && echo "screen at failure: ${TMPDIR:-/tmp}/ostrolan-e2e-failure-$$.png" >&2
    exit 1
}

# skip WHY: ends the test as not run; ctest counts it as skipped (SKIP_RETURN_CODE).
skip() {
    echo "SKIP: $*"
    exit 77
}

cleanup() {
    if [ -n "$APP_PID" ]; then kill "$APP_PID" 2>/dev/null || true; fi
    stop_x
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# wait_until SECONDS 'CONDITION': evaluates the shell CONDITION afresh until it holds; false
# when time runs out. Quote it, so that $(...) inside runs on every try.
wait_until() {
    x_wait "$1" eval "$2"
}

start_x() {
    start_xvfb "$WORK" || fail "see above"
    start_openbox "$WORK" || fail "see above"
    start_accessibility_bus
}

# start_accessibility_bus: a session bus of the test's own, which also lets in the program
# started as another user, made the accessibility bus as a desktop does for a screen reader: the
# tests find the controls there by their names and roles (locate_controls). Sets
# DBUS_SESSION_BUS_ADDRESS.
start_accessibility_bus() {
    cat >"$WORK/session-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$WORK</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$WORK/session-bus.conf" --nofork --print-address=3 \
        3>"$WORK/session-bus" 2>"$WORK/session-bus.log" &
    X_PIDS+=($!)
    wait_until 30 'test -s "$WORK/session-bus"' \
        || fail "the session bus did not start: $(cat "$WORK/session-bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/session-bus")
    export DBUS_SESSION_BUS_ADDRESS
    coproc A11Y_BUS { exec /usr/bin/python3 "$E2E_DIR/accessibility_bus.py"; }
    X_PIDS+=("$A11Y_BUS_PID")
    local ready=
    read -r -t 30 ready <&"${A11Y_BUS[0]}" || true
    expect_eq "$ready" ready "the stand-in AT-SPI launcher"
    /usr/libexec/at-spi2-registryd >"$WORK/registry.log" 2>&1 &
    X_PIDS+=($!)
}

# start_weston: Weston as a client of the test's X server, so that xdotool drives it through X;
# sets WESTON (its X window). Only start_app wayland is told of it: Qt takes Wayland wherever
# WAYLAND_DISPLAY is set.
start_weston() {
    # No on-screen keyboard: it would stand over the window whenever a text box has the focus.
    printf '[core]\nidle-time=0\n[input-method]\npath=\n' >"$WORK/weston.ini"
    weston --debug --config="$WORK/weston.ini" --backend=x11-backend.so --width=1000 --height=750 \
        --socket=ostrolan-test >"$WORK/weston.log" 2>&1 &
    X_PIDS+=($!)
    wait_until 30 'test -S "$XDG_RUNTIME_DIR/ostrolan-test"' || fail "Weston did not start: $(tail -5 "$WORK/weston.log")"
    # xdotool's search does not find it; xwininfo does.
    wait_until 30 'WESTON=$(xwininfo -root -tree | awk "/\"Weston Compositor/ {print \$1; exit}"); test -n "$WESTON"' \
        || fail "no Weston window"
    WESTON=$((WESTON))
}

# start_compositor NAME COMMAND...: a Wayland compositor that runs Xwayland, COMMAND ending where
# it takes a program to start; DISPLAY and XAUTHORITY become its Xwayland's, as it hands them to
# that program, which lives as long as the compositor does. Its output goes to WORK/NAME.log.
start_compositor() {
    local name=$1
    shift
    printf '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" >"%s"\nexec tail -f /dev/null --pid="$PPID"\n' "$WORK/xwayland" \
        >"$WORK/tell.sh"
    chmod +x "$WORK/tell.sh"
    "$@" "$WORK/tell.sh" >"$WORK/$name.log" 2>&1 &
    X_PIDS+=($!)
    wait_until 60 'test -s "$WORK/xwayland"' || fail "$name did not start: $(tail -n 5 "$WORK/$name.log")"
    read -r DISPLAY XAUTHORITY <"$WORK/xwayland"
    export DISPLAY
    if [ -n "$XAUTHORITY" ]; then export XAUTHORITY; else unset XAUTHORITY; fi
}

# locate_on_wayland: finds the window on Weston's screen where Weston says it put it (its scene
# graph, weston-debug), and the controls in it through AT-SPI: sets the controls' points in
# Weston's window, CLIENT_AT, CLIENT_SIZE, MAXIMIZE_AT and CLOSE_BUTTON_AT (the buttons of the frame
# that Qt draws, from its top right corner).
locate_on_wayland() {
    wait_until 30 'weston_view >"$WORK/view"' || fail "the window is not on Weston's screen: $(cat "$WORK/view")"
    local top right cx cy cw ch name x y
    read -r top right cx cy cw ch <"$WORK/view"
    # shellcheck disable=SC2034 # for the tests
    CLIENT_AT="$cx $cy" CLIENT_SIZE="${cw}x$ch" \
        MAXIMIZE_AT="$((right - 40)) $((top + 15))" CLOSE_BUTTON_AT="$((right - 17)) $((top + 15))"
    locate_controls
    for name in GENERATE_AT CLOSE_AT BROWSE_AT ENTRY_AT LOG_AT; do
        read -r x y <<<"${!name}"
        printf -v "$name" '%s' "$((cx + x)) $((cy + y))"
    done
}

# weston_view: the program's window in Weston's scene graph, as "TOP RIGHT" of its surface (the
# frame's right edge inclusive) and "X Y WIDTH HEIGHT" of its opaque part, the client area; false
# while there is none.
weston_view() {
    WAYLAND_DISPLAY=ostrolan-test timeout 10 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window .Ostrolan. of ostrolan/ {view = 1; next}
        view && /position:/ {gsub(/[(),]/, " "); top = $3; right = $5 - 1; next}
        view && /opaque:/ {gsub(/[]():,]/, " "); print top, right, $2, $3, $5 - $2, $6 - $3; found = 1; exit}
        view && /View [0-9]/ {view = 0}
        END {exit !found}'
}

# wl_click X Y: a click at a point of Weston's window. Weston on X takes the pointer's place
# when it enters its window and moves it by the motions after that: the pointer leaves the
# window, then enters it at the point.
wl_click() {
    local wx wy
    read -r wx wy <<<"$(xwininfo -id "$WESTON" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')"
    xdotool mousemove 0 0
    xdotool mousemove $((wx + $1)) $((wy + $2))
    xdotool click 1
}

find_window() {
    WINDOW=$(xdotool search --onlyvisible --name '^Ostrolan$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ]
}

# with_private_tmp DIR COMMAND...: becomes COMMAND in a mount namespace of its own where /tmp,
# /var/tmp and /dev/shm are DIR/tmp, DIR/var-tmp and DIR/shm, so that what it leaves there is its
# own and no other program's. The X server's sockets and WORK stay where they were. Needs root.
with_private_tmp() {
    local dir=$1
    shift
    mkdir -p "$dir/tmp/.X11-unix" "$dir/tmp/${WORK#/tmp/}" "$dir/var-tmp" "$dir/shm"
    chmod 1777 "$dir/tmp" "$dir/var-tmp" "$dir/shm"
    exec unshare --mount --propagation private sh -euc '
        dir=$1 work=$2
        shift 2
        mount --bind /tmp/.X11-unix "$dir/tmp/.X11-unix"
        case "$work" in /tmp/*) mount --bind "$work" "$dir/tmp/${work#/tmp/}" ;; esac
        mount --rbind "$dir/tmp" /tmp
        mount --bind "$dir/var-tmp" /var/tmp
        mount --bind "$dir/shm" /dev/shm
        exec "$@"' sh "$dir" "$WORK" "$@"
}

# start_app [path|relative|bare|nobody|no-home|empty-home|wine|wayland]: starts the program as a person would,
# and waits for its window.
start_app() {
    local how=${1:-path}
    case "$how" in
        path) (cd "$WORK" && exec "$PROGRAM_DIR/ostrolan") & ;;
        relative) mkdir -p "$WORK/elsewhere" && (cd "$WORK/elsewhere" && exec ../program/ostrolan) & ;;
        bare) mkdir -p "$WORK/elsewhere" && (cd "$WORK/elsewhere" && PATH="$PROGRAM_DIR:$PATH" exec ostrolan) & ;;
        nobody) mkdir -p "$NOBODY_HOME" && chmod 777 "$NOBODY_HOME" && (cd "$NOBODY_HOME" &&
            as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups
                env HOME="$NOBODY_HOME" XDG_RUNTIME_DIR= "$PROGRAM_DIR/ostrolan")
            if [ -n "${PRIVATE_TMP:-}" ]; then with_private_tmp "$PRIVATE_TMP" "${as_nobody[@]}"; fi
            exec "${as_nobody[@]}") & ;;
        no-home) (cd "$WORK" && exec env -u HOME "$PROGRAM_DIR/ostrolan") & ;;
        empty-home) (cd "$WORK" && HOME='' exec "$PROGRAM_DIR/ostrolan") & ;;
        wine) (cd "$WORK" && exec wine "$PROGRAM_DIR/ostrolan.exe") >>"$WORK/wine.log" 2>&1 & ;;
        wayland) (cd "$WORK" && exec env -u DISPLAY WAYLAND_DISPLAY=ostrolan-test XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client \
            "$PROGRAM_DIR/ostrolan") 2>"$WORK/wayland.log" &
            APP_PID=$!
            locate_on_wayland
            return ;;
    esac
    APP_PID=$!
    wait_until 60 'find_window || ! kill -0 "$APP_PID" 2>/dev/null' || fail "no window titled Ostrolan appeared in 60 s"
    if ! find_window; then
        local status=0
        wait "$APP_PID" || status=$?
        APP_PID=
        fail "the program ended with status $status before its window appeared (what it said is above)"
    fi
    wait_until 10 focused || xdotool windowactivate "$WINDOW" 2>/dev/null || true
    wait_until 10 focused || fail "the window did not get the focus"
    # The pointer off the buttons, so that they show their own fills.
    xdotool mousemove --window "$WINDOW" 2 2
    if [ "$how" = wine ]; then locate_by_looks; else locate_controls; fi
}

focused() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ]
}

# expect_exit STATUS WHAT: waits at most 30 seconds for the program to end with STATUS.
# (Not in a command substitution: only this shell can wait for its child.)
expect_exit() {
    local deadline=$((SECONDS + 30))
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end ($2)"
        sleep 0.1
    done
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    expect_eq "$status" "$1" "exit status ($2)"
}

# client_size: the client area's size, as "WIDTHxHEIGHT".
client_size() {
    xwininfo -id "$WINDOW" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w "x" h}'
}

# move_by_window_manager: has the window manager move the window, and waits until it has.
move_by_window_manager() {
    local was
    # shellcheck disable=SC2034 # read by the condition
    was=$(client_origin)
    wmctrl -i -r "$WINDOW" -e 0,333,222,-1,-1
    wait_until 10 'test "$(client_origin)" != "$was"' || fail "the window manager did not move the window"
}

# reopens_where_left HOW: has the window manager move the window, closes it with Ctrl+Q
# (leaving a position file), starts the program again by HOW and expects it where it was.
reopens_where_left() {
    move_by_window_manager
    local left_at
    left_at=$(client_origin)
    xdotool key ctrl+q
    expect_exit 0 "Ctrl+Q"
    [[ "$(cat "$PROGRAM_DIR/ostrolan_config.json" 2>&1)" =~ $POSITION_FILE_FORM ]] \
        || fail "position file: $(cat "$PROGRAM_DIR/ostrolan_config.json" 2>&1)"
    start_app "$1"
    expect_eq "$(client_origin)" "$left_at" "reopened at"
}

# expect_owned_by_window ID: the window manager is told that window ID belongs to the program's
# window (WM_TRANSIENT_FOR), as a dialog opened over it does.
expect_owned_by_window() {
    local transient_for
    transient_for=$(xprop -id "$1" WM_TRANSIENT_FOR)
    expect_eq "$((${transient_for##* }))" "$WINDOW" "the window $1 belongs to ($transient_for)"
}

# client_origin: the client area's top-left corner on the screen, as "X Y".
client_origin() {
    xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'
}

# click X Y: a real click at client coordinates.
click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
}

# locate_controls: finds the controls through AT-SPI, by their names and roles (locate.py), so
# that the tests follow the layout wherever a font or a gap puts them. Sets GENERATE_AT,
# CLOSE_AT, BROWSE_AT, ENTRY_AT and LOG_AT to client "X Y".
locate_controls() {
    /usr/bin/python3 "$E2E_DIR/locate.py" >"$WORK/controls" 2>"$WORK/controls.log" \
        || fail "controls not found: $(cat "$WORK/controls.log")"
    source "$WORK/controls"
}

# locate_by_looks: the same for the program under Wine, which shows AT-SPI nothing: the controls
# are found on screen by their looks (find_controls.py). The pointer must not be on a button.
locate_by_looks() {
    local ox oy
    read -r ox oy <<<"$(client_origin)"
    wait_until 10 'import -window root -crop "$(client_size)+$ox+$oy" +repage -depth 8 ppm:- \
        | python3 "$E2E_DIR/find_controls.py" >"$WORK/controls" 2>"$WORK/controls.log"' \
        || fail "controls not found on screen: $(cat "$WORK/controls.log")"
    source "$WORK/controls"
}

# copy_text X Y: what the text box at client X Y shows, through select-all and the clipboard.
copy_text() {
    # An empty clipboard first, so a stale copy can't pass for this one.
    xclip -selection clipboard -i /dev/null
    # shellcheck disable=SC2086
    click $1 $2
    xdotool key ctrl+a ctrl+c
    x_wait 30 sh -c 'xclip -o -selection clipboard | grep -q .' || true
    xclip -o -selection clipboard 2>/dev/null || true
}

log_text() { copy_text $LOG_AT; }

# outcomes: how many lines of the log text on stdin end a run (its end or its error line).
outcomes() {
    local end error
    end=$(expected "done" '%1') error=$(expected error '%1')
    grep -c -F -e "${end%%%1*}" -e "${error%%%1*}" || true
}

log_line_count() { log_text | grep -c '^\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\] ' || true; }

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
    # shellcheck disable=SC2034 # read by the condition
    SHOWN_ON=$1 WANT_COLOUR=$([ "$2" = dark ] && echo "$DARK" || echo "$LIGHT")
    wait_until 30 'test "$(window_colour "$SHOWN_ON")" = "$WANT_COLOUR"' \
        || fail "$3: the window shows $(window_colour "$1"), not $2"
    echo "ok: $3"
}

# close_on x11|wayland: closes the window, by Ctrl+Q on X11 and by its frame's button on Wayland.
close_on() {
    if [ "$1" = x11 ]; then xdotool key ctrl+q; else locate_on_wayland && wl_click $CLOSE_BUTTON_AT; fi
    expect_exit 0 "closing on $1"
}

expect_eq() {
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}

# expected KEY [ARG]: the text the tests expect for KEY (tests/expected_texts), %1 replaced by ARG.
expected() {
    local text
    text=$(sed -n "s/^$1=//p" "$E2E_DIR/../expected_texts")
    [ -n "$text" ] || fail "no expected text $1"
    printf '%s' "${text//%1/${2-}}"
}

# items: how many things the Desktop holds.
items() { find "$HOME/Desktop" -mindepth 1 -maxdepth 1 | wc -l; }

# check_items FOLDER: every item in FOLDER is one a run makes, with the right content.
check_items() {
    local path name said word excel txt bat png jpg mp4 wmv folder txt_content bat_content
    for name in word excel txt bat png jpg mp4 wmv folder txt_content bat_content; do
        printf -v "$name" '%s' "$(expected "$name")"
    done
    for path in "$1"/*; do
        name=${path##*/}
        case "$name" in
            "$word"_0[0-3][0-9].docx | "$excel"_0[0-3][0-9].xlsx | "$mp4"_0[0-3][0-9].mp4 | "$wmv"_0[0-3][0-9].wmv)
                [ -f "$path" ] && [ ! -s "$path" ] || fail "$name should be an empty file" ;;
            "$txt"_0[0-3][0-9].txt) expect_eq "$(cat "$path")" "$txt_content" "$name"
                expect_eq "$(stat -c %s "$path")" 18 "size of $name" ;;
            "$bat"_0[0-3][0-9].bat) expect_eq "$(cat "$path")" "$bat_content" "$name"
                expect_eq "$(stat -c %s "$path")" 9 "size of $name" ;;
            # pngcheck's status is its verdict; its notes (a zlib of another version) are not.
            "$png"_0[0-3][0-9].png) said=$(pngcheck -q "$path" 2>&1) || fail "pngcheck rejects $name: $said" ;;
            # djpeg ends with 2 on a warning about the data.
            "$jpg"_0[0-3][0-9].jpg) djpeg "$path" >/dev/null || fail "djpeg rejects $name" ;;
            "$folder" | "$folder ("[0-9]")" | "$folder ("[0-9][0-9]")")
                [ -d "$path" ] && [ -z "$(ls -A "$path")" ] || fail "$name should be an empty folder" ;;
            *) fail "unexpected item: $name" ;;
        esac
    done
}

POSITION_FILE_FORM='^\{"x": -?[0-9]+, "y": -?[0-9]+\}$'
