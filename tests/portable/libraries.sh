#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the portable program takes from the system: the libraries the program and every plugin it
# carries are linked against (ldd), and those it has open once its window is up (its memory
# map), are each in its folder or among those any desktop that runs GTK 3 programs has
# (packaging/linux/desktop_libraries, and what they need themselves, and the C library's own
# modules). OSTROLAN is the program in its unpacked folder.
source "$(dirname "$0")/../e2e/lib.sh"
desktop_list=$E2E_DIR/../../packaging/linux/desktop_libraries

# The desktop's libraries, with what they need, as files on this system.
desktop=$(grep -v '^#' "$desktop_list")
paths=$(for name in $desktop; do ldconfig -p | awk -v n="$name" '$1 == n && /x86-64/ && !found {print $NF; found = 1}'; done)
# (ldd fails on the loader itself, which needs nothing.)
allowed=$( (echo "$paths"; { ldd $paths 2>/dev/null || true; } | awk '$2 == "=>" && $3 ~ /^\// {print $3}') \
    | xargs readlink -f | sort -u)

# from_system FILE...: the library files outside the program's folder that the desktop does not
# give.
from_system() {
    local file real
    for file in "$@"; do
        [[ "$file" == "$PROGRAM_DIR"/* ]] && continue
        real=$(readlink -f "$file")
        grep -qxF "$real" <<<"$allowed" && continue
        # The C library's own modules (NSS, gconv) come with it.
        dpkg -S "$real" 2>/dev/null | grep -q '^libc6[:,]' && continue
        echo "$file"
    done
}

mapfile -t linked < <(echo "$PROGRAM_DIR/ostrolan"; find "$PROGRAM_DIR" -name '*.so*' -type f)
missing=$(ldd "${linked[@]}" | grep 'not found' | sort -u || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
mapfile -t needed < <(ldd "${linked[@]}" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | sort -u)
outside=$(from_system "${needed[@]}")
[ -z "$outside" ] || fail "linked against libraries a desktop may lack: $outside"
echo "ok: ${#linked[@]} files linked only against their folder and the desktop's libraries"

start_x
start_app path
mapfile -t open < <(awk '$6 ~ /\.so/ {print $6}' "/proc/$APP_PID/maps" | sort -u)
outside=$(from_system "${open[@]}")
[ -z "$outside" ] || fail "has open libraries a desktop may lack: $outside"
ours=$(printf '%s\n' "${open[@]}" | grep -c "^$PROGRAM_DIR/" || true)
[ "$ours" -gt 0 ] || fail "has none of its own libraries open: ${open[*]}"
echo "ok: $ours of its own libraries open, and ${#open[@]} in all, with the window up"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: libraries"
