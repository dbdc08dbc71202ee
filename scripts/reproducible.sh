#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Linux packages rebuild bit for bit: clones the commit twice, into folders with
# different paths, runs scripts/package.sh in each, and as root scripts/portable.sh, and compares
# the SHA-256 of what they made.
# With --windows it packs the Windows zip in each clone too (scripts/windows.sh without its
# tests), which is quick once Qt for Windows is in the cache.
# usage: scripts/reproducible.sh [--windows] [COMMIT]   (default HEAD; uncommitted changes are not in it)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
windows=false
if [ "${1:-}" = --windows ]; then
    windows=true
    shift
fi
commit=$(git -C "$ROOT" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for place in first "second/deeper folder"; do
    record=$work/${place%%/*} # first, second: the log and the sums of each
    git clone -q --no-checkout "$ROOT" "$work/$place"
    git -C "$work/$place" checkout -q "$commit"
    echo "Packing $commit in $work/$place"
    bash "$work/$place/scripts/package.sh" >"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
    (cd "$(preset_dir package "$work/$place")/package" && sha256sum -- *.deb) >"$record.sha256"
    if [ "$(id -u)" -eq 0 ]; then
        bash "$work/$place/scripts/portable.sh" >>"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
        (cd "$(preset_dir portable "$work/$place")" && sha256sum -- *.tar.gz) >>"$record.sha256"
    fi
    if $windows; then
        bash "$work/$place/scripts/windows.sh" -R '^$' >>"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
        (cd "$(preset_dir windows "$work/$place")/package" && sha256sum -- *.zip) >>"$record.sha256"
    fi
done
cat "$work/first.sha256"
if ! diff -u "$work/first.sha256" "$work/second.sha256"; then
    echo "FAIL: two builds of $commit differ" >&2
    exit 1
fi
echo "PASS: two builds of $commit in different folders gave the same bytes"
