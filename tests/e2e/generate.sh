#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# F9 from the entry and from the log, the count chosen with the keys, the button clicked:
# each run fills HOME/Desktop and logs every item.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/made.sh"
start_x
start_app path

end_lines() { log_text | grep -cF "$(expected "done" "$1")" || true; }

# F9 with the focus in the entry.
click $ENTRY_AT
xdotool key "$F9_KEY"
wait_until 10 counts 20 items || fail "expected 20 items, found $(items)"
check_items "$HOME/Desktop"
expect_eq "$(log_line_count)" 23 "log lines after the first run"
expect_eq "$(end_lines 20)" 1 "end lines"

# F9 with the focus in the log: the same names again.
click $LOG_AT
xdotool key "$F9_KEY"
wait_until 10 counts 45 log_line_count || fail "second run: $(log_line_count) log lines"
check_items "$HOME/Desktop"
expect_eq "$(end_lines 20)" 2 "end lines after the second run"

# The count chosen with the keys (Tab from the entry passes the folder button and lands on
# the chosen count), the run started with the mouse.
click $ENTRY_AT
xdotool key Tab Tab Right
click $GENERATE_AT
wait_until 10 counts 1 end_lines 30 || fail "no run of 30"
expect_eq "$(log_line_count)" 77 "log lines after a run of 30"
log_text | grep -q "$(expected made).*_030\.\|$(expected made "$(expected folder)")" || fail "no item 030"
check_items "$HOME/Desktop"
click $ENTRY_AT
xdotool key Tab Tab Left Left
click $GENERATE_AT
wait_until 10 counts 1 end_lines 10 || fail "no run of 10"
expect_eq "$(log_line_count)" 89 "log lines after a run of 10"

# A path pasted with its line end, as copied from a terminal: the entry shows the folder it fills.
printf '%s\n' "$WORK/pasted" | xclip -selection clipboard -i
click $ENTRY_AT
xdotool key ctrl+a ctrl+v
xdotool key "$F9_KEY"
wait_until 10 counts 2 end_lines 10 || fail "no run into the pasted folder"
expect_eq "$(find "$WORK" -maxdepth 1 -name 'pasted*' -printf '%f|')" "pasted|" "the folders the paste filled"
expect_eq "$(copy_text $ENTRY_AT)" "$WORK/pasted" "the entry after the paste"

# Text typed at the end of the log keeps a line of its own; the run's lines start on theirs.
# The note is seen in the log before F9, as a person sees it: with a screen reader's bus about,
# Qt hands typed keys on only once the bus has seen them, and a click in the log (log_text) that
# came first would put them where it clicked.
click $LOG_AT
xdotool key ctrl+End
xdotool type note
wait_until 10 shows '^note$' /usr/bin/python3 "$E2E_DIR/log_text.py" || fail "the typed note is not in the log"
xdotool key "$F9_KEY"
wait_until 10 counts 3 end_lines 10 || fail "no run after typing into the log"
log_text | grep -qx note || fail "the typed note is not a line of its own: $(log_text | grep note)"

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: generate"
