#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/screenshot.sh, as README's pictures are taken, into a folder of the test's own: two
# pictures of the whole window, the dark one not the light one.
source "$(dirname "$0")/lib.sh"
bash "$E2E_DIR/../../scripts/screenshot.sh" "$WORK" >"$WORK/screenshot.log" 2>&1 \
    || fail "scripts/screenshot.sh: $(cat "$WORK/screenshot.log")"
for name in light dark; do
    expect_eq "$(identify -format '%wx%h' "$WORK/screenshot-$name.png")" 580x540 "screenshot-$name.png"
done
cmp -s "$WORK/screenshot-light.png" "$WORK/screenshot-dark.png" && fail "the light and dark pictures are the same"
echo "PASS: screenshot"
