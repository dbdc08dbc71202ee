#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every RUNPATH or RPATH entry of the programs this build makes is absolute or $ORIGIN-based:
# an empty or relative one would have the loader search the working folder for libraries.
set -euo pipefail
status=0
for program in "$@"; do
    entries=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    IFS=: read -r -a parts <<<"$entries:"
    for part in "${parts[@]}"; do
        case "$part" in
            /* | '$ORIGIN' | '$ORIGIN/'*) ;;
            *) echo "FAIL: $program has the entry '$part' in [$entries]"; status=1 ;;
        esac
    done
    echo "ok: $program [$entries]"
done
exit $status
