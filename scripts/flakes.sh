#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Looks for tests that fail now and then: builds the suite, then runs each of its tests ROUNDS
# times, every round in a new random order, beside stress-ng --cpu 2 as a busy CI machine would,
# and prints a table: test, rounds, failures, and the first lines of each failure.
#   scripts/flakes.sh [ROUNDS]   (3 by default); exits 1 if any test failed in any round
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
rounds=${1:-3}
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}" stress-ng
build default >/dev/null
cd "$ROOT"

work=$(mktemp -d)
stress-ng --cpu 2 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; rm -rf "$work"' EXIT

mapfile -t tests < <(ctest --preset default -N | sed -n 's/^ *Test *#[0-9]*: //p')
declare -A failures=()
for round in $(seq "$rounds"); do
    for name in $(printf '%s\n' "${tests[@]}" | shuf); do
        if ctest --preset default -R "^$name\$" >"$work/out" 2>&1; then
            echo "round $round: $name passed"
            continue
        fi
        echo "round $round: $name FAILED"
        failures[$name]=$((${failures[$name]:-0} + 1))
        # The test's own first words of failure, else ctest's report of it.
        { grep -m 3 -E 'FAIL|error|Error|not ok|Timeout|Exception' "$work/out" || tail -n 3 "$work/out"; } \
            | sed "s/^/    round $round: /" >>"$work/$name.failures"
    done
done

echo
echo "| test | rounds | failures |"
echo "|---|---|---|"
total=0
for name in "${tests[@]}"; do
    echo "| $name | $rounds | ${failures[$name]:-0} |"
    total=$((total + ${failures[$name]:-0}))
done
for name in "${tests[@]}"; do
    [ -f "$work/$name.failures" ] || continue
    echo "$name:"
    cat "$work/$name.failures"
done
echo "failures in all: $total ($rounds rounds of ${#tests[@]} tests, in random order, beside stress-ng --cpu 2)"
[ "$total" -eq 0 ]
