#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page as man shows it: groff has nothing to warn of, no space stands before a comma,
# and every key the window takes is named.
#   tests/manual.sh PAGE
set -euo pipefail
page=$1
warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns: $warnings" >&2; exit 1; }
shown=$(groff -k -man -Tutf8 -P-cbou "$page")
if grep -n ' [,;]' <<<"$shown"; then
    echo "FAIL: a space before a comma (above)" >&2
    exit 1
fi
for key in F9 Ctrl+Q Ctrl+Shift+Q Tab Shift+Tab Left Right Up Down Space Enter; do
    grep -qF -- "$key" <<<"$shown" || { echo "FAIL: the page does not name $key" >&2; exit 1; }
done
echo "PASS: manual page"
