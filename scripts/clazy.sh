#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the program as KDE checks Qt code: every file built anew with clazy (Debian's), its
# checks at their default level; any warning fails.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
install_packages "${RUNTIME_PACKAGES[@]}" clazy
build clazy
echo "clazy: no warnings"
