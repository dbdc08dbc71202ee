#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the portable program takes from the system: the libraries the program and every plugin it
# carries are linked against (ldd), and those it has open once its window is up (its memory
# map), are each in its folder or among those any desktop that runs GTK 3 programs has
# (packaging/linux/desktop_libraries, and what their packages depend on, the C library's own
# modules among them). OSTROLAN is the program in its unpacked folder.
source "$(dirname "$0")/../e2e/lib.sh"
desktop_list=$E2E_DIR/../../packaging/linux/desktop_libraries

# The desktop's libraries and what they need themselves, as this system has them: the packages
# they come in and every package those depend on (a library may load another at run time, as
# FreeType loads HarfBuzz in Debian 13 and later, where ldd does not see it).
desktop=$(grep -v '^#' "$desktop_list")
paths=$(for name in $desktop; do ldconfig -p | awk -v n="$name" '$1 == n && /x86-64/ && !found {print $NF; found = 1}'; done)
# owner FILE: the package FILE came in, whether it is registered under /usr or not.
owner() {
    local file
    file=$(readlink -f "$1")
    { dpkg -S "$file" 2>/dev/null || dpkg -S "${file#/usr}" 2>/dev/null; } | awk -F: 'NR == 1 {print $1}'
}
declare -A allowed=()
pending=()
for file in $paths; do pending+=("$(owner "$file")"); done
while [ ${#pending[@]} -gt 0 ]; do
    package=${pending[0]}
    pending=("${pending[@]:1}")
    [ -n "$package" ] && [ -z "${allowed[$package]:-}" ] || continue
    allowed[$package]=1
    # Depends and Pre-Depends, every alternative that is installed, without versions.
    for needed in $(dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "$package" 2>/dev/null \
        | tr ',|' '\n\n' | sed 's/([^)]*)//; s/:any//; s/ //g' | sort -u); do
        dpkg-query -W -f='${db:Status-Abbrev}' "$needed" 2>/dev/null | grep -q '^ii' && pending+=("$needed")
    done
done

# from_system FILE...: the library files outside the program's folder that the desktop does not
# give.
from_system() {
    local file package
    for file in "$@"; do
        [[ "$file" == "$PROGRAM_DIR"/* ]] && continue
        package=$(owner "$file")
        [ -n "$package" ] && [ -n "${allowed[${package%%:*}]:-}" ] && continue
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
