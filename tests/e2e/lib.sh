# SPDX-License-Identifier: MIT
# Shared by the end-to-end tests: a private X server with a window manager, a fresh HOME,
# and the real program driven through X alone. A test sources what else it uses after this:
# compositors.sh (Wayland), appearance.sh (the colours painted), made.sh (what a run made).
# shellcheck shell=bash
set -euo pipefail
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_DIR/../../scripts/lib/xvfb.sh"

OSTROLAN=${OSTROLAN:?path to the built ostrolan}
WORK=$(mktemp -d)
chmod 755 "$WORK"
export HOME=$WORK/home
mkdir -p "$HOME"
# The program lives in a folder of its own, so its position file lands there; the portable
# build's folder comes whole, with the Qt beside the program.
PROGRAM_DIR=$WORK/program
mkdir -p "$PROGRAM_DIR"
if [ -d "$(dirname "$OSTROLAN")/plugins" ]; then
    cp -a "$(dirname "$OSTROLAN")/." "$PROGRAM_DIR/"
else
    cp "$OSTROLAN" "$PROGRAM_DIR/"
fi
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY GTK_THEME XDG_STATE_HOME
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

# The test's own error output, where fail reports even from inside a wait's condition, whose
# output x_wait discards. Every child inherits it, as it does the test's output: one that outlives
# the test holds ctest up until its timeout.
exec {TEST_ERR}>&2

fail() {
    {
        echo "FAIL: $*"
        # What the program said on Wayland, without its protocol trace.
        [ -s "$WORK/wayland.log" ] && grep -v '^\[' "$WORK/wayland.log" | tail -n 40
        [ -n "${DISPLAY:-}" ] && import -window root "$WORK/failure.png" 2>/dev/null \
            && cp "$WORK/failure.png" "${TMPDIR:-/tmp}/ostrolan-e2e-failure-$$.png" \
            && echo "screen at failure: ${TMPDIR:-/tmp}/ostrolan-e2e-failure-$$.png"
    } >&"$TEST_ERR"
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

# The test's own ceiling (ctest's TIMEOUT, given as E2E_TIMEOUT) less time to say why: a wait
# still going then fails with what it waited for, where ctest would end the test with no word.
E2E_DEADLINE=$((SECONDS + ${E2E_TIMEOUT:-0} - 10))
# wait_until SECONDS COMMAND [ARGUMENT...]: runs COMMAND (a program or a function of the test's)
# afresh until it succeeds; false when time runs out.
wait_until() {
    local seconds=$1
    shift
    if [ -n "${E2E_TIMEOUT:-}" ] && [ $((SECONDS + seconds)) -ge "$E2E_DEADLINE" ]; then
        x_wait $((E2E_DEADLINE - SECONDS)) "$@" || fail "the test's $E2E_TIMEOUT s ran out, waiting for: $*"
        return 0
    fi
    x_wait "$seconds" "$@"
}

# Conditions for wait_until, on what a command prints each time it is run:
# prints TEXT COMMAND...: it prints TEXT.
prints() {
    local want=$1
    shift
    [ "$("$@" 2>/dev/null)" = "$want" ]
}
# prints_other_than TEXT COMMAND...: it prints something else.
prints_other_than() { ! prints "$@"; }
# counts N COMMAND...: it prints the number N.
counts() {
    local want=$1 got
    shift
    got=$("$@" 2>/dev/null) && [ "$got" -eq "$want" ]
}
# counts_over N COMMAND...: it prints a number greater than N.
counts_over() {
    local than=$1 got
    shift
    got=$("$@" 2>/dev/null) && [ "$got" -gt "$than" ]
}
# shows PATTERN COMMAND...: a line it prints matches the basic regular expression PATTERN.
shows() {
    local pattern=$1
    shift
    "$@" 2>/dev/null | grep -q -- "$pattern"
}
# shows_text TEXT COMMAND...: a line it prints holds TEXT.
shows_text() {
    local text=$1
    shift
    "$@" 2>/dev/null | grep -qF -- "$text"
}
# entries_in FOLDER: how many things FOLDER holds (names with line breaks too).
entries_in() { find "$1" -mindepth 1 -maxdepth 1 -printf x 2>/dev/null | wc -c; }
# on_bus NAME: someone has NAME on the test's session bus.
on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$1" \
        | grep -q 'boolean true'
}
# ended PID: the process is gone.
ended() { ! kill -0 "$1" 2>/dev/null; }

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
    wait_until 30 test -s "$WORK/session-bus" \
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
        # Every signal as a desktop or a terminal leaves it: bash ignores SIGINT in what it starts
        # in the background.
        path) (cd "$WORK" && exec env --default-signal "$PROGRAM_DIR/ostrolan") & ;;
        relative) mkdir -p "$WORK/elsewhere"
            (cd "$WORK/elsewhere" && exec ../program/ostrolan) & ;;
        bare) mkdir -p "$WORK/elsewhere"
            (cd "$WORK/elsewhere" && PATH="$PROGRAM_DIR:$PATH" exec ostrolan) & ;;
        nobody) mkdir -p "$NOBODY_HOME" && chmod 777 "$NOBODY_HOME"
            (cd "$NOBODY_HOME" &&
            as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups
                env HOME="$NOBODY_HOME" XDG_RUNTIME_DIR= "$PROGRAM_DIR/ostrolan")
            if [ -n "${PRIVATE_TMP:-}" ]; then with_private_tmp "$PRIVATE_TMP" "${as_nobody[@]}"; fi
            exec "${as_nobody[@]}") & ;;
        no-home) (cd "$WORK" && exec env -u HOME "$PROGRAM_DIR/ostrolan") & ;;
        empty-home) (cd "$WORK" && HOME='' exec "$PROGRAM_DIR/ostrolan") & ;;
        wine) (cd "$WORK" && exec wine "$PROGRAM_DIR/ostrolan.exe") >>"$WORK/wine.log" 2>&1 & ;;
        wayland) run_on_wayland
            locate_on_wayland
            return ;;
    esac
    # The program itself, each way (the subshell execs it): a signal sent to it reaches it.
    APP_PID=$!
    wait_until 60 window_or_end || fail "no window titled Ostrolan appeared in 60 s"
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

# window_or_end: the program's window is shown (and WINDOW set), or the program has ended.
window_or_end() { find_window || ended "$APP_PID"; }

# expect_exit STATUS WHAT: waits at most 30 seconds for the program to end with STATUS.
# (Not in a command substitution: only this shell can wait for its child.)
expect_exit() {
    local deadline=$((SECONDS + 30))
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end ($2); where its threads wait: $(waits "$APP_PID")" \
            "$(stacks "$APP_PID")"
        sleep 0.1
    done
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    expect_eq "$status" "$1" "exit status ($2)"
}

# waits PID: what each thread of PID and of its children waits in (the kernel's wchan), counted.
waits() {
    local task
    for task in /proc/"$1"/task/* $(pgrep -P "$1" | sed 's|.*|/proc/&/task/*|'); do
        [ -r "$task/comm" ] && echo "$(cat "$task/comm" 2>/dev/null):$(cat "$task/wchan" 2>/dev/null)"
    done | sort | uniq -c | tr -s ' \n' ' '
}

# stacks PID: the call stacks of PID's threads, where gdb is installed.
stacks() {
    command -v gdb >/dev/null || return 0
    echo
    timeout 60 gdb -batch -nx -p "$1" -ex 'thread apply all bt 25' 2>&1 | grep -E '^(Thread|#)'
}

# client_size: the client area's size, as "WIDTHxHEIGHT".
client_size() { x_size "$WINDOW"; }

# move_by_window_manager: has the window manager move the window, and waits until it has.
move_by_window_manager() {
    local was
    was=$(client_origin)
    wmctrl -i -r "$WINDOW" -e 0,333,222,-1,-1
    wait_until 10 prints_other_than "$was" client_origin || fail "the window manager did not move the window"
}

# reopens_where_left HOW [FILE]: has the window manager move the window, closes it with Ctrl+Q
# (leaving a position file, FILE, beside the program by default), starts the program again by
# HOW and expects it where it was.
reopens_where_left() {
    local file=${2:-$PROGRAM_DIR/ostrolan_config.json} left_at
    move_by_window_manager
    left_at=$(client_origin)
    xdotool key ctrl+q
    expect_exit 0 "Ctrl+Q"
    [[ "$(cat "$file" 2>&1)" =~ $POSITION_FILE_FORM ]] || fail "position file $file: $(cat "$file" 2>&1)"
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

# frame_of WINDOW: the window manager's frame around X window WINDOW (its ancestor on the root).
# A window that closes goes before its frame does, and a click meanwhile lands on the frame,
# which the window manager keeps: a test that clicks next waits for the frame to go.
frame_of() {
    local window=$1 parent
    while parent=$(xwininfo -children -id "$window" 2>/dev/null | grep 'Parent window id:') \
        && [[ "$parent" != *"(the root window)"* ]]; do
        window=$(awk '{print $4}' <<<"$parent")
    done
    echo "$window"
}

# gone_from_screen WINDOW: X window WINDOW is not shown (or no longer there).
gone_from_screen() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

# client_origin: the client area's top-left corner on the screen, as "X Y".
client_origin() { x_origin "$WINDOW"; }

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
    wait_until 10 controls_on_screen || fail "controls not found on screen: $(cat "$WORK/controls.log")"
    source "$WORK/controls"
}
controls_on_screen() {
    local ox oy
    read -r ox oy <<<"$(client_origin)"
    import -window root -crop "$(client_size)+$ox+$oy" +repage -depth 8 ppm:- \
        | python3 "$E2E_DIR/find_controls.py" >"$WORK/controls" 2>"$WORK/controls.log"
}

# copy_text X Y: what the text box at client X Y shows, through select-all and the clipboard.
copy_text() {
    # An empty clipboard first, so a stale copy can't pass for this one. xclip stays to serve it
    # until the program takes the clipboard, and must not hold the output this is read through:
    # a copy that never came would hang the test with no word.
    xclip -selection clipboard -i /dev/null >/dev/null 2>&1
    # shellcheck disable=SC2086
    click $1 $2
    xdotool key ctrl+a ctrl+c
    x_wait 30 sh -c 'xclip -o -selection clipboard | grep -q .' || true
    xclip -o -selection clipboard 2>/dev/null || true
}

log_text() { copy_text $LOG_AT; }

log_line_count() { log_text | grep -c '^\[[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\] ' || true; }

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

POSITION_FILE_FORM='^\{"x": -?[0-9]+, "y": -?[0-9]+\}$'
