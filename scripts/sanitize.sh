#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize
# and runs it; the first finding fails the test it happens in.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
BUILD_DIR=$ROOT/build-sanitize
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
build -DBUILD_TESTING=ON -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
cd "$BUILD_DIR"
ctest --output-on-failure "$@"
