#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer in the
# sanitize preset's folder and runs it; the first finding fails the test it happens in.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build sanitize
cd "$ROOT"
ctest --preset sanitize "$@"
