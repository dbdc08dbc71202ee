#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Ostrolan.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}"
build
exec "$BUILD_DIR/ostrolan"
