#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Japanese typed into the entry through a real input method, set up as a person's desktop sets
# it up: "tesuto" converted to テスト (F7) and committed names the folder F9 fills.
#   typed_folder.sh fcitx5|ibus
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/input_methods.sh"
im=${1:?fcitx5 or ibus}
case "$im" in
    fcitx5) command -v fcitx5 >/dev/null && ls /usr/lib/*/fcitx5/fcitx5-mozc.so >/dev/null 2>&1 \
        || fail "cannot set up: fcitx5 or its Mozc is missing (fcitx5, fcitx5-mozc)" ;;
    ibus) command -v ibus-daemon >/dev/null && ls /usr/lib/ibus-mozc/ibus-engine-mozc >/dev/null 2>&1 \
        || fail "cannot set up: ibus or its Mozc is missing (ibus, ibus-mozc)" ;;
esac

start_x
# fcitx5 as a desktop starts it, with every addon it has: the program reaches it through its Qt
# module, or through the IBus portal that fcitx5 offers too.
if [ "$im" = fcitx5 ]; then start_fcitx5 dbus dbusfrontend ibusfrontend xcb keyboard mozc; else start_ibus; fi
start_app "$START"
type_folder_and_fill
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: typed folder ($im)"
