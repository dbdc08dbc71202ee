#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the Linux packages rebuild bit for bit: clones the commit twice, into folders with
# different paths, runs scripts/package.sh in each and compares the SHA-256 of what they made.
# usage: scripts/reproducible.sh [COMMIT]   (default HEAD; uncommitted changes are not in it)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$ROOT" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for place in first "second/deeper folder"; do
    git clone -q --no-checkout "$ROOT" "$work/$place"
    git -C "$work/$place" checkout -q "$commit"
    echo "Packing $commit in $work/$place"
    bash "$work/$place/scripts/package.sh" >"$work/${place%%/*}.log" 2>&1 \
        || { cat "$work/${place%%/*}.log" >&2; exit 1; }
    (cd "$work/$place/build-package/package" && sha256sum -- *.deb *.tar.gz) >"$work/${place%%/*}.sha256"
done
cat "$work/first.sha256"
if ! diff -u "$work/first.sha256" "$work/second.sha256"; then
    echo "FAIL: two builds of $commit differ" >&2
    exit 1
fi
echo "PASS: two builds of $commit in different folders gave the same bytes"
