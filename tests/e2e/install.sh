#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installed into a prefix, where desktops look: the program, its desktop entry, icons and
# AppStream data, which pass their validators. Unpacked from the portable archive: the folder
# with the program, its icon and README, and the program, started from there, keeps its
# position beside it.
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

(cd "$BUILD" && cpack -G TGZ -B "$WORK/package" >"$WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$WORK/cpack.log")"
archive=$WORK/package/ostrolan-$version-linux-$(uname -m).tar.gz
[ -f "$archive" ] || fail "no archive named for version $version: $(ls "$WORK/package")"
mkdir "$WORK/unpacked"
tar xzf "$archive" -C "$WORK/unpacked"
PROGRAM_DIR=$WORK/unpacked/ostrolan-$version-linux-$(uname -m)
expect_eq "$(cd "$PROGRAM_DIR" && ls)" "$(printf '%s\n' LICENSE README.txt ostrolan ostrolan.png)" "the unpacked folder"
grep -q "^MIT License" "$PROGRAM_DIR/LICENSE" || fail "no MIT licence in the archive"
grep -q "fonts-noto-cjk" "$PROGRAM_DIR/README.txt" || fail "README.txt does not name the packages it needs"

start_x
start_app path
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
[[ "$(cat "$PROGRAM_DIR/ostrolan_config.json" 2>&1)" =~ $POSITION_FILE_FORM ]] \
    || fail "no position beside the unpacked program: $(cat "$PROGRAM_DIR/ostrolan_config.json" 2>&1)"
echo "PASS: install"
