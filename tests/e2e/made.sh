# SPDX-License-Identifier: MIT
# What a run made, for the end-to-end tests, sourced after lib.sh: the items in a folder and the
# lines that end runs in the log.
# shellcheck shell=bash

# outcomes: how many lines of the log text on stdin end a run (its end or its error line).
outcomes() {
    local end error
    end=$(expected "done" '%1') error=$(expected error '%1')
    grep -c -F -e "${end%%%1*}" -e "${error%%%1*}" || true
}

# items: how many things the Desktop holds.
items() { entries_in "$HOME/Desktop"; }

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
