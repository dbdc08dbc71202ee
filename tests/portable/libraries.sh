#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the portable program takes from the system: the libraries the program and every plugin it
# carries are linked against (ldd), and those it has open once its window is up (its memory
# map), are each in its folder or among those any desktop that runs GTK 3 programs has: linked,
# those of packaging/linux/desktop_libraries and what their packages depend on (the C library's
# own modules among them); open, also what GTK 3's do. OSTROLAN is the program in its unpacked
# folder.
source "$(dirname "$0")/../e2e/lib.sh"
desktop_list=$E2E_DIR/../../packaging/linux/desktop_libraries

# The desktop's libraries and what they need themselves, as this system has them: the packages
# they come in and every package those depend on.
desktop=$(grep -v '^#' "$desktop_list")
paths=$(for name in $desktop; do ldconfig -p | awk -v n="$name" '$1 == n && /x86-64/ && !found {print $NF; found = 1}'; done)
# owner FILE: the package FILE came in, whether it is registered under /usr or not.
owner() {
    local file
    file=$(readlink -f "$1")
    { dpkg -S "$file" 2>/dev/null || dpkg -S "${file#/usr}" 2>/dev/null; } | awk -F: 'NR == 1 {print $1}'
}
# closure SET PACKAGE...: PACKAGE and every installed package it depends on (Depends and
# Pre-Depends, every alternative that is installed), as the keys of the associative array SET.
closure() {
    local -n into=$1
    shift
    local pending=("$@") package needed
    while [ ${#pending[@]} -gt 0 ]; do
        package=${pending[0]}
        pending=("${pending[@]:1}")
        [ -n "$package" ] && [ -z "${into[$package]:-}" ] || continue
        into[$package]=1
        for needed in $(dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' "$package" 2>/dev/null \
            | tr ',|' '\n\n' | sed 's/([^)]*)//; s/:any//; s/ //g' | sort -u); do
            dpkg-query -W -f='${db:Status-Abbrev}' "$needed" 2>/dev/null | grep -q '^ii' && pending+=("$needed")
        done
    done
}
owners=()
for file in $paths; do owners+=("$(owner "$file")"); done
# shellcheck disable=SC2034 # filled and read through closure's and from_system's names
declare -A linkable=() loadable=()
closure linkable "${owners[@]}"
# What is open at run time may also be what those libraries load themselves (FreeType loads
# HarfBuzz in Debian unstable, with GLib behind it, where ldd does not see it): anything of the
# GTK 3 desktop's.
gtk=$(ldconfig -p | awk '$1 == "libgtk-3.so.0" && /x86-64/ && !found {print $NF; found = 1}')
[ -n "$gtk" ] || fail "cannot set up: GTK 3 is not installed (libgtk-3-0)"
# By its library: the package's name changes (libgtk-3-0t64 in Debian unstable).
closure loadable "${owners[@]}" "$(owner "$gtk")"

# from_system SET FILE...: the library files outside the program's folder whose packages are not
# in SET.
from_system() {
    local -n among=$1
    shift
    local file package
    for file in "$@"; do
        [[ "$file" == "$PROGRAM_DIR"/* ]] && continue
        package=$(owner "$file")
        [ -n "$package" ] && [ -n "${among[${package%%:*}]:-}" ] && continue
        echo "$file"
    done
}

mapfile -t linked < <(echo "$PROGRAM_DIR/ostrolan"; find "$PROGRAM_DIR" -name '*.so*' -type f)
missing=$(ldd "${linked[@]}" | grep 'not found' | sort -u || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
mapfile -t needed < <(ldd "${linked[@]}" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | sort -u)
outside=$(from_system linkable "${needed[@]}")
[ -z "$outside" ] || fail "linked against libraries a desktop may lack: $outside"
echo "ok: ${#linked[@]} files linked only against their folder and the desktop's libraries"

start_x
start_app path
mapfile -t open < <(awk '$6 ~ /\.so/ {print $6}' "/proc/$APP_PID/maps" | sort -u)
outside=$(from_system loadable "${open[@]}")
[ -z "$outside" ] || fail "has open libraries a desktop may lack: $outside"
ours=$(printf '%s\n' "${open[@]}" | grep -c "^$PROGRAM_DIR/" || true)
[ "$ours" -gt 0 ] || fail "has none of its own libraries open: ${open[*]}"
echo "ok: $ours of its own libraries open, and ${#open[@]} in all, with the window up"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
echo "PASS: libraries"
