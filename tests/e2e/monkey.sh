#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program under a random stream of clicks, drags, double clicks, typing, keys, wheel
# turns and F9s through X, from a seed; a close on the way is answered by starting it again.
# Then Ctrl+Q ends it with status 0 and its position file is whole. OSTROLAN_MONKEY_SEED
# replays a stream, OSTROLAN_X_MONKEY_ACTIONS sets its length.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/made.sh"
# As another user, so that paths it types and runs can't reach your own files.
[ "$(id -u)" -eq 0 ] || skip "the X monkey needs root to start the program as another user"
seed=${OSTROLAN_MONKEY_SEED:-$((($(date +%s) + $$) % 32768))}
actions=${OSTROLAN_X_MONKEY_ACTIONS:-400}
RANDOM=$seed
echo "seed $seed, $actions actions (OSTROLAN_MONKEY_SEED=$seed replays them)"

# Typed and pasted edits of the entry's path must not lead anywhere the program may write: it
# runs as nobody, with its home and its own folder under /run, which only root may write.
SANDBOX=$(mktemp -d /run/ostrolan-monkey.XXXXXX)
trap 'cleanup; rm -rf "$SANDBOX"' EXIT
chmod 755 "$SANDBOX"
NOBODY_HOME=$SANDBOX/home
PROGRAM_DIR=$SANDBOX/program
mkdir -p "$NOBODY_HOME" "$PROGRAM_DIR"
cp "$OSTROLAN" "$PROGRAM_DIR/"
chown 65534:65534 "$NOBODY_HOME" "$PROGRAM_DIR"
config=$PROGRAM_DIR/ostrolan_config.json
# Its own /tmp, so that what is found there is the program's, not another's on this machine.
PRIVATE_TMP=$SANDBOX/private
# A mount namespace keeps its mounts to itself only where / is a mount point (a chroot's root is
# not, unless it was bound onto itself): unshare says so with "Invalid argument".
said=$(unshare --mount --propagation private true 2>&1) \
    || skip "cannot give the program a private /tmp, a mount namespace of its own: $said"

start_x
# The program's own process: the one started (APP_PID) leads to it through setpriv and unshare,
# and only the program's owns its windows.
start_program() {
    start_app nobody
    PROGRAM_PID=$(xdotool getwindowpid "$WINDOW")
}
start_program

action=0
say() { echo "FAIL at action $action of seed $seed: $*" >&2; }

# ended_well: after the program ended on its own (a click on its close button), its status and
# position file are checked and it is started again.
ended_well() {
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" -eq 0 ] || { say "the program ended with status $status"; fail "see above"; }
    [[ "$(cat "$config" 2>&1)" =~ $POSITION_FILE_FORM ]] || { say "position file: $(cat "$config")"; fail "see above"; }
    start_program
}

# A folder chooser opened by the keys is cancelled, as the seam of the in-process test does,
# through the window manager as by its close button: an Escape needs the chooser to have the
# focus first, and on a busy machine the window manager and Qt hand it back and forth a while.
close_dialogs() {
    local window
    for window in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
        [ "$window" = "$WINDOW" ] || wmctrl -i -c "$window" 2>/dev/null || true
    done
}

# A point in the client area, off the folder button (80 wide, BROWSE_AT 6 in from its left end):
# its chooser could pick any folder.
read -r browse_x browse_y <<<"$BROWSE_AT"
point() {
    while :; do
        x=$((RANDOM % 580)) y=$((RANDOM % 540))
        [ "$x" -ge "$((browse_x - 16))" ] && [ "$x" -le "$((browse_x + 84))" ] \
            && [ "$y" -ge "$((browse_y - 25))" ] && [ "$y" -le "$((browse_y + 25))" ] || break
    done
    echo "$x $y"
}

# A press of F9 while the window has the focus and no dialog stands over it must start a run: a
# dead shortcut would pass every other check. The log is read through AT-SPI, as the clipboard is
# the monkey's. press_f9 notes the runs logged before such a press; the loop checks after it.
# Keys reach the program late while a screen reader listens (Qt hands each to the AT-SPI
# registry first): a Return typed before may still open the chooser over the window after the
# look, and the press then goes to the chooser, which ends the check.
f9_runs=0
runs_before_f9=
runs_logged() { /usr/bin/python3 "$E2E_DIR/log_text.py" | outcomes; }
alone() { [ "$(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null | wc -l)" -eq 1 ]; }
press_f9() {
    runs_before_f9=
    if alone && focused; then
        runs_before_f9=$(runs_logged)
    fi
    xdotool key "$F9_KEY"
}
check_f9() {
    [ -n "$runs_before_f9" ] || return 0
    if wait_until 30 counts_over "$runs_before_f9" runs_logged; then
        f9_runs=$((f9_runs + 1))
    elif alone; then
        say "F9 started no run: $(runs_logged) runs logged, $runs_before_f9 before it"
        fail "see above"
    fi
    runs_before_f9=
}

keys=(ctrl+a ctrl+c ctrl+x ctrl+v ctrl+z Tab shift+Tab Left Right Up Down Home End shift+Left shift+Right
    shift+End shift+Home ctrl+shift+End BackSpace Delete space Return Prior Next)
letters=(a b x y z space)
# act: one action. Its X request may fail when the window has just gone (a click on the close
# button ends the program); whether the program ended well is checked after it.
act() {
    local choice=$((RANDOM % 100)) a b c
    if [ "$choice" -lt 20 ]; then
        read -ra a <<<"$(point)"
        xdotool mousemove --window "$WINDOW" "${a[@]}" click 1
    elif [ "$choice" -lt 27 ]; then
        read -ra a <<<"$(point)"
        xdotool mousemove --window "$WINDOW" "${a[@]}" click --repeat 2 --delay 40 1
    elif [ "$choice" -lt 38 ]; then
        read -ra a <<<"$(point)"
        read -ra b <<<"$(point)"
        read -ra c <<<"$(point)"
        xdotool mousemove --window "$WINDOW" "${a[@]}" mousedown 1 mousemove --window "$WINDOW" "${b[@]}" \
            mousemove --window "$WINDOW" "${c[@]}" mouseup 1
    elif [ "$choice" -lt 46 ]; then
        local typed=()
        for _ in $(seq $((1 + RANDOM % 4))); do typed+=("${letters[RANDOM % ${#letters[@]}]}"); done
        xdotool key "${typed[@]}"
    elif [ "$choice" -lt 72 ]; then
        xdotool key "${keys[RANDOM % ${#keys[@]}]}"
    elif [ "$choice" -lt 88 ]; then
        press_f9
    elif [ "$choice" -lt 91 ]; then
        # Held down, so that the key repeats.
        xdotool keydown "$F9_KEY" sleep "0.$((3 + RANDOM % 5))" keyup "$F9_KEY"
    else
        read -r lx ly <<<"$LOG_AT"
        xdotool mousemove --window "$WINDOW" "$lx" "$ly" click --repeat $((1 + RANDOM % 5)) $((4 + RANDOM % 2))
    fi
}

for action in $(seq "$actions"); do
    act 2>>"$WORK/xdotool.log" || true
    check_f9
    if kill -0 "$APP_PID" 2>/dev/null; then
        close_dialogs
    else
        ended_well
    fi
done

# A close by the last actions may still be ending (a sanitized build checks for leaks as it
# ends): the window is gone first, then the process.
ended_or_shown() { ended "$APP_PID" || xwininfo -id "$WINDOW" 2>/dev/null | grep -q IsViewable; }
wait_until 30 ended_or_shown || true
if kill -0 "$APP_PID" 2>/dev/null && ! xwininfo -id "$WINDOW" 2>/dev/null | grep -q IsViewable; then
    wait_until 60 ended "$APP_PID" || fail "the window is gone but the program runs on"
fi
kill -0 "$APP_PID" 2>/dev/null || ended_well
# A chooser the last keys opened is cancelled, by the window manager and, where it holds the
# focus, by Escape (which also ends a drag or a menu inside it); the window is asked for the focus
# until it has it. Then Escape (ending a drag of the log's text that lost its button's release to
# the monkey's speed) and Ctrl+Q must end it; they are pressed again only if a chooser came up
# over the window meanwhile (see press_f9) and took them.
# focus_back: closes what stands over the window and gives it the focus; whether it has it.
focus_back() {
    close_dialogs
    focused || xdotool key Escape
    xdotool windowactivate "$WINDOW" 2>/dev/null
    focused
}
for _ in 1 2 3; do
    wait_until 30 focus_back \
        || fail "the window did not get the focus back (focus on $(xdotool getwindowfocus getwindowname 2>&1);" \
            "the program's windows: $(for w in $(xdotool search --pid "$PROGRAM_PID" 2>/dev/null); do
                echo "$w $(xdotool getwindowname "$w") $(xwininfo -id "$w" | grep 'Map State')"; done))"
    xdotool key Escape ctrl+q
    wait_until 30 ended "$APP_PID" && break
    focused || continue
    fail "Ctrl+Q did not end the program, its window focused, after $actions actions of seed $seed"
done
expect_exit 0 "Ctrl+Q after $actions actions of seed $seed"
[[ "$(cat "$config" 2>&1)" =~ $POSITION_FILE_FORM ]] || fail "position file: $(cat "$config" 2>&1)"
[ "$f9_runs" -gt 0 ] || fail "no F9 was pressed where it must start a run"
[ ! -d "$NOBODY_HOME/Desktop" ] || check_items "$NOBODY_HOME/Desktop"
# Qt makes itself a runtime folder there when XDG_RUNTIME_DIR is not set; what is in it counts.
strays=$(find "$PRIVATE_TMP" -mindepth 2 -user 65534 ! -path "$PRIVATE_TMP/tmp/runtime-nobody" 2>/dev/null | head)
[ -z "$strays" ] || fail "the program wrote outside its sandbox: $strays"
echo "PASS: monkey ($f9_runs runs started by F9 seen in the log)"
