#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installed into a prefix, where desktops look: the program, its desktop entry, icons and
# AppStream data, which pass their validators. (The portable archive has tests of its own, in
# tests/portable.)
source "$(dirname "$0")/lib.sh"
BUILD=${OSTROLAN_BUILD:?the build folder}

prefix=$WORK/prefix
cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(cat "$WORK/install.log")"
for file in bin/ostrolan share/applications/ostrolan.desktop share/icons/hicolor/scalable/apps/ostrolan.svg; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/ostrolan.png
    expect_eq "$(identify -format '%wx%h' "$icon" 2>&1)" "${size}x$size" "the installed $size px icon"
done
desktop-file-validate "$prefix/share/applications/ostrolan.desktop" || fail "desktop-file-validate (above)"
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ -n "$metainfo" ] || fail "no AppStream metainfo installed"
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$WORK/appstream.log")"
version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo")
echo "ok: installed, validated, version $version"

echo "PASS: install"
