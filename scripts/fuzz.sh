#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the position reader's fuzzer with clang and runs it for a fixed time.
# usage: scripts/fuzz.sh [SECONDS]   (default 60)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" clang libclang-rt-14-dev
seconds=${1:-60}
build fuzz
corpus=$BUILD_DIR/corpus
mkdir -p "$corpus"
printf '{"x": 12, "y": 34}' >"$corpus/as-written.json"
printf '{"x": -1, "y": null, "z": [1.5e3, true, "s"]}' >"$corpus/ignored.json"
# Qt itself is not instrumented, so a dictionary of JSON tokens helps the guiding.
"$BUILD_DIR/tests/fuzz/fuzz_position" -max_total_time="$seconds" -max_len=512 -use_value_profile=1 \
    -dict="$ROOT/tests/fuzz/json.dict" "$corpus"
