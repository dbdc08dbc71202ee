#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}"
BUILD_TARGET=ostrolan build default
exec "$BUILD_DIR/ostrolan"
