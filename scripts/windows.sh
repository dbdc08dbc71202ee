#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds Ostrolan for 64-bit Windows with mingw-w64, runs its tests under Wine and packs
# package/ostrolan-<version>-windows-x64.zip in the windows preset's folder. Qt is built from Debian's own source once and
# cached outside the checkout (OSTROLAN_CACHE, by default ~/.cache/ostrolan).
#   scripts/windows.sh [--qt-only | CTEST_ARGS...]   --qt-only: only Qt, into the cache
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform

WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools dpkg-dev
    xz-utils zip wine wine64)
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake

# qtbase with only what the program and its tests use. Tablet support needs a folder that Debian's
# source leaves out; Direct2D stays, as the DirectWrite font engine is built only with it.
QT_CONFIGURE=(-release -static -static-runtime -optimize-size -xplatform win32-g++
    -nomake examples -nomake tests -opengl no -no-dbus -no-icu -no-feature-sql -no-feature-network
    -no-feature-xml -no-feature-printsupport -no-feature-concurrent -no-feature-vulkan
    -no-feature-tabletevent -no-feature-direct2d1_1 -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre
    -qt-harfbuzz -qt-freetype)

# The tests under Wine use the Linux end-to-end tools too.
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
WIN_BUILD_DIR=$(preset_dir windows)

QT_DEB_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
QT_VERSION=${QT_DEB_VERSION%%+*}
# The key leaves the toolchain's licence line out: it changes nothing that is built.
qt_key=$( (echo "$QT_DEB_VERSION" "${QT_CONFIGURE[*]}"; grep -v "^# SPDX-License-Identifier" "$TOOLCHAIN"
    x86_64-w64-mingw32-g++-posix --version | head -n 1) | sha256sum | cut -c1-12)
QT_PREFIX=$CACHE/qt-$QT_VERSION-mingw-$qt_key

build_qt() {
    [ -f "$QT_PREFIX/.complete" ] && return 0
    echo "Building Qt $QT_DEB_VERSION for Windows into $QT_PREFIX (once: about 15 minutes on two idle cores)"
    local work=$CACHE/qt-work
    rm -rf "$work" "$QT_PREFIX"
    mkdir -p "$work"
    private_apt update >/dev/null
    # dpkg-source warns about one of Debian's patches; the warning is harmless and only noise here.
    (cd "$work" && private_apt source --only-source "qt6-base=$QT_DEB_VERSION" >/dev/null 2>"$work/source.log") \
        || { cat "$work/source.log" >&2; exit 1; }
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    mkdir "$work/build"
    (cd "$work/build" && "$source/configure" -prefix "$QT_PREFIX" "${QT_CONFIGURE[@]}" \
        -qt-host-path /usr -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >"$work/configure.log" 2>&1 \
        || { tail -n 40 "$work/configure.log" >&2; exit 1; }
    cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 \
        || { grep -B 5 -A 20 -m 3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
    cmake --install "$work/build" >/dev/null
    # What the zip owes its users: Qt's licences and Debian's record of every bundled library's.
    mkdir -p "$QT_PREFIX/licenses"
    cp "$source"/LICENSES/{LGPL-3.0-only,GPL-3.0-only,GPL-2.0-only}.txt "$QT_PREFIX/licenses/"
    cp "$source/debian/copyright" "$QT_PREFIX/licenses/qt6-base-copyright.txt"
    touch "$QT_PREFIX/.complete"
    rm -rf "$work"
}

# What the exe contains besides Ostrolan, for the zip: Qt's licences and the MinGW-w64 and GCC
# runtimes' copyright files.
third_party_licenses() {
    local dir=$WIN_BUILD_DIR/third-party-licenses
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$QT_PREFIX"/licenses/* "$dir/"
    cp /usr/share/doc/mingw-w64-common/copyright "$dir/mingw-w64-runtime-copyright.txt"
    cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dir/gcc-runtime-copyright.txt"
    echo "$dir"
}

build_program() {
    local licenses
    licenses=$(third_party_licenses)
    OSTROLAN_QT_PREFIX=$QT_PREFIX build windows -DOSTROLAN_QT_SOURCE_VERSION="$QT_DEB_VERSION" \
        -DOSTROLAN_THIRD_PARTY_LICENSES="$licenses"
}

# Every test in one Wine prefix of the build's own (the preset's), with a Desktop of its own.
run_tests() {
    rm -rf "$WIN_BUILD_DIR/wine-home"
    mkdir -p "$WIN_BUILD_DIR/wine-home/Desktop"
    (cd "$ROOT" && ctest --preset windows "$@")
}

package() {
    rm -rf "$WIN_BUILD_DIR/package"
    (cd "$ROOT" && cpack --preset windows >/dev/null)
    ls "$WIN_BUILD_DIR"/package/ostrolan-*-windows-x64.zip
}

# Every time stamp in the exe and the zip is the commit's, so the same commit gives the same zip.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}
build_qt
[ "${1:-}" != --qt-only ] || exit 0
build_program
run_tests "$@"
package
