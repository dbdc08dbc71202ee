#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program in Release and packs it as a Debian package, ostrolan_<version>_amd64.deb in
# package/ of the package preset's folder (scripts/portable.sh makes the portable one).
# Every time stamp in them is the commit's, so the same commit gives the same bytes.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}
build package >/dev/null
rm -rf "$BUILD_DIR/package"
# Archive entries carry the packer's user; as root they are root's, as in any package.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
(cd "$ROOT" && "${as_root[@]}" cpack --preset linux >/dev/null)
ls "$BUILD_DIR"/package/*.deb
