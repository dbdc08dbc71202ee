#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and runs the whole test suite; exits with its status.
#   scripts/test.sh [--unit] [CTEST_ARGS...]   --unit: the unit tests alone, which need Qt's
#                                              packages only
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
preset=default
if [ "${1:-}" = --unit ]; then
    preset=unit
    shift
    install_packages "${RUNTIME_PACKAGES[@]}"
else
    install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
fi
build default
cd "$ROOT"
ctest --preset "$preset" "$@"
