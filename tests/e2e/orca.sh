#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program with the real screen reader: Orca on the test's accessibility bus, its speech
# read from its debug log (what it says, whether or not a sound device is there to hear it).
# Tab goes round the window and Orca says each control's name in order; F9 and Orca says how the
# run ended.
source "$(dirname "$0")/lib.sh"
start_x
# Orca takes any other Orca of its user on the machine for one of its own, which it will not start
# beside: another test's Orca, on this display or in a release root, would be killed (--replace)
# or keep this one from starting. In a process space of its own (and for a user without root, a
# user namespace to make it in) it sees none, and its speech server ends with it.
isolated=(unshare --pid --mount-proc --kill-child)
[ "$(id -u)" -eq 0 ] || isolated+=(--map-current-user)
# On a terminal of its own (script): Orca writes its debug log a line at a time only to a terminal.
script --quiet --flush --command "exec ${isolated[*]} orca --debug-file=/dev/stdout" "$WORK/orca.log" >/dev/null 2>&1 &
X_PIDS+=($!)
# spoken: what Orca has said so far, one utterance a line.
spoken() { sed -n "s/.*SPEECH OUTPUT: '\(.*\)' *{.*/\1/p" "$WORK/orca.log" 2>/dev/null; }
# spoken_since N: what Orca said after its first N utterances.
spoken_since() { spoken | tail -n +$(($1 + 1)); }
wait_until 60 shows . spoken || fail "Orca said nothing: $(tail -n 5 "$WORK/orca.log")"

# says KEY TEXT [KEY_NAME]: KEY pressed, Orca says something holding TEXT.
says() {
    local before
    before=$(spoken | wc -l)
    xdotool key "$1"
    wait_until 30 shows_text "$2" spoken_since "$before" \
        || fail "after $1 Orca said: $(spoken | tail -n +$((before + 1)) | tr '\n' '|'), not $2"
    echo "ok: ${3:-$1}, Orca says $(spoken | tail -n +$((before + 1)) | grep -F -- "$2" | head -n 1)"
}

start_app path
wait_until 30 shows_text "$(expected entry_name)" spoken || fail "Orca did not say where the focus is: $(spoken | tr '\n' '|')"
for name in "$(expected browse)" "$(expected count_choice 20)" "$(expected generate_name)" "$(expected log_name)" \
    "$(expected close_name)" "$(expected entry_name)"; do
    says Tab "$name"
done
end=$(expected "done" 20)
says "$F9_KEY" "${end#* }" F9
# Closed by its button: with a screen reader listening to keys, Qt 6.4 holds a copy of each key
# until the reader answers, and the copy of a key that ends the program is never freed (a leak
# the sanitized suite would report; Ctrl+Q is tested everywhere else).
click $CLOSE_AT
expect_exit 0 "the close button"
echo "PASS: orca"
