#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Linux packages rebuild bit for bit: clones the commit twice, into folders with
# different paths, runs scripts/package.sh in each, and as root scripts/portable.sh, and compares
# the SHA-256 of what they made.
# With --windows it packs the Windows zip in each clone too (scripts/windows.sh without its
# tests), which is quick once Qt for Windows is in the cache.
# With --built the first builds are those this checkout holds already (as .ci/run made them, at
# the commit, with nothing changed), and only the second clone is packed.
# usage: scripts/reproducible.sh [--windows] [--built] [COMMIT]   (default HEAD; uncommitted changes are not in it)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
windows=false built=false
while [ $# -gt 0 ]; do
    case $1 in
    --windows) windows=true ;;
    --built) built=true ;;
    *) break ;;
    esac
    shift
done
commit=$(git -C "$ROOT" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sums CHECKOUT RECORD: the SHA-256 of what CHECKOUT's builds made.
sums() {
    (cd "$(preset_dir package "$1")/package" && sha256sum -- *.deb) >"$2"
    if [ "$(id -u)" -eq 0 ]; then
        (cd "$(preset_dir portable "$1")" && sha256sum -- *.tar.gz) >>"$2"
    fi
    if $windows; then
        (cd "$(preset_dir windows "$1")/package" && sha256sum -- *.zip) >>"$2"
    fi
}
places=(first "second/deeper folder")
if $built; then
    if [ "$(git -C "$ROOT" rev-parse HEAD)" != "$commit" ] || ! git -C "$ROOT" diff --quiet HEAD; then
        echo "--built: this checkout is not $commit as committed" >&2
        exit 1
    fi
    sums "$ROOT" "$work/first.sha256"
    places=("second/deeper folder")
fi
for place in "${places[@]}"; do
    record=$work/${place%%/*} # first, second: the log and the sums of each
    git clone -q --no-checkout "$ROOT" "$work/$place"
    git -C "$work/$place" checkout -q "$commit"
    echo "Packing $commit in $work/$place"
    bash "$work/$place/scripts/package.sh" >"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
    if [ "$(id -u)" -eq 0 ]; then
        bash "$work/$place/scripts/portable.sh" >>"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
    fi
    if $windows; then
        bash "$work/$place/scripts/windows.sh" -R '^$' >>"$record.log" 2>&1 || { cat "$record.log" >&2; exit 1; }
    fi
    sums "$work/$place" "$record.sha256"
done
cat "$work/first.sha256"
if ! diff -u "$work/first.sha256" "$work/second.sha256"; then
    echo "FAIL: two builds of $commit differ" >&2
    exit 1
fi
echo "PASS: two builds of $commit in different folders gave the same bytes"
