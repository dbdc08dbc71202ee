#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Japanese through a real input method, fcitx5 with Mozc, as a person types it: "tesuto"
# converted to テスト (F7, katakana, whatever the dictionary's order) and committed into the
# entry names the folder F9 fills; composed at the start of a ✨ line of the log and at its end,
# it looks exactly as in a plain text view.
source "$(dirname "$0")/lib.sh"
PLAIN_VIEW=${PLAIN_VIEW:?path to the built plain_view}
for tool in fcitx5 fcitx5-remote; do
    command -v "$tool" >/dev/null || fail "cannot set up: $tool is missing (fcitx5, fcitx5-mozc, fcitx5-frontend-qt6)"
done
ls /usr/lib/*/fcitx5/fcitx5-mozc.so /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so \
    >/dev/null 2>&1 || fail "cannot set up: Mozc for fcitx5 or fcitx5's Qt 6 module is missing"

source "$(dirname "$0")/input_methods.sh"

start_x
start_fcitx5 dbus dbusfrontend xcb keyboard mozc
start_app "$START"
type_folder_and_fill

# picture X Y WIDTH HEIGHT: the digest of what the screen shows of a text box there, within its
# 4 pixels of rounded border.
picture() {
    import -window root -crop "$(($3 - 8))x$(($4 - 8))+$(($1 + 4))+$(($2 + 4))" +repage -depth 8 rgb:- | sha256sum
}
read -r log_x log_y log_w log_h <<<"$LOG_BOX"
LOG_TEXT=$WORK/log.txt
log_text >"$LOG_TEXT"
chmod a+r "$LOG_TEXT"

# plain_view_shown: the plain view's window is shown; sets plain to it.
plain_view_shown() {
    plain=$(xdotool search --onlyvisible --name "^plain view$" | head -1)
    [ -n "$plain" ]
}
# seen_in FILE X Y WIDTH HEIGHT: the picture of that box is one of those in FILE.
seen_in() {
    local file=$1
    shift
    grep -qxF "$(picture "$@")" "$file"
}

# composing_matches KEYS...: composes テスト after KEYS in the log and in a plain view of the same
# text, and expects them to look the same: the log's pictures are taken (the text cursor blinks:
# both of its looks) and then the plain view's, until one of the plain view's is one of the log's.
composing_matches() {
    local ox oy seen=$WORK/log-pictures
    read -r ox oy <<<"$(client_origin)"
    click $LOG_AT
    xdotool key ctrl+End Up "$@"
    local before
    before=$(picture $((ox + log_x)) $((oy + log_y)) "$log_w" "$log_h")
    compose
    : >"$seen"
    local deadline=$((SECONDS + 4))
    while [ "$SECONDS" -lt "$deadline" ] && [ "$(sort -u "$seen" | wc -l)" -lt 2 ]; do
        picture $((ox + log_x)) $((oy + log_y)) "$log_w" "$log_h" >>"$seen"
    done
    ! grep -qxF "$before" "$seen" || fail "composing after $* did not show in the log"
    # Mozc's first Escape takes back the conversion, the second the composition; a composition
    # left would be committed when the input method is switched off (fcitx5 5.1).
    xdotool key Escape Escape
    input_method_off
    expect_eq "$(log_text)" "$(cat "$LOG_TEXT")" "the log after the composition was taken back"

    "${AS_USER[@]}" "$PLAIN_VIEW" "$LOG_TEXT" "$log_w" "$log_h" >"$WORK/plain.log" 2>&1 &
    local plain_pid=$!
    wait_until 30 plain_view_shown \
        || fail "the plain view did not open: $(cat "$WORK/plain.log")"
    xdotool windowactivate --sync "$plain" 2>/dev/null || true
    wait_until 10 prints "$plain" xdotool getwindowfocus || fail "the plain view did not get the focus"
    xdotool key ctrl+End Up "$@"
    compose
    read -r ox oy <<<"$(x_origin "$plain")"
    wait_until 15 seen_in "$seen" "$ox" "$oy" "$log_w" "$log_h" || {
        import -window root "$WORK/composed.png"
        cp "$WORK/composed.png" "${TMPDIR:-/tmp}/ostrolan-e2e-composed-$$.png"
        fail "composing after $* in the log does not look as in a plain view (both: ${TMPDIR:-/tmp}/ostrolan-e2e-composed-$$.png)"
    }
    xdotool key Escape Escape
    input_method_off
    kill "$plain_pid"
    wait "$plain_pid" 2>/dev/null || true
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    wait_until 10 focused || fail "the window did not get the focus back"
}
composing_matches Home
composing_matches End

xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: input method"
