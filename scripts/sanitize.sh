#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize
# and runs it; the first finding fails the test it happens in.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build sanitize
cd "$ROOT"
ctest --preset sanitize "$@"
