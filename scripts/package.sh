#!/usr/bin/env bash
# Builds the program in Release and packs the portable archive for Linux:
# build-package/package/ostrolan-<version>-linux-<machine>.tar.gz.
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}"
BUILD_DIR=$ROOT/build-package
BUILD_TARGET=ostrolan build -DOSTROLAN_TESTS=OFF >/dev/null
(cd "$BUILD_DIR" && cpack >/dev/null)
ls "$BUILD_DIR"/package/ostrolan-*.tar.gz
