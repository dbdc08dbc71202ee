#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and runs the whole test suite; exits with its status.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build default
cd "$ROOT"
ctest --preset default "$@"
