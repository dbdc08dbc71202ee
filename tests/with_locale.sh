#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# with_locale.sh LOCALE COMMAND...: runs COMMAND under LOCALE (LC_ALL and LANG). A locale other
# than C.UTF-8, which a fresh Debian lacks, is made for it with localedef in a folder of its own
# (LOCPATH): nothing system-wide.
set -euo pipefail
locale=$1
shift
if [ "$locale" != C.UTF-8 ]; then
    LOCPATH=$(mktemp -d)
    trap 'rm -rf "$LOCPATH"' EXIT
    localedef -c -i "${locale%%.*}" -f "${locale#*.}" "$LOCPATH/$locale" >"$LOCPATH/localedef.log" 2>&1 || true
    [ -d "$LOCPATH/$locale" ] \
        || { echo "cannot set up: localedef did not make $locale (Debian: locales): $(cat "$LOCPATH/localedef.log")"; exit 1; }
    export LOCPATH
fi
status=0
LC_ALL=$locale LANG=$locale "$@" || status=$?
exit "$status"
