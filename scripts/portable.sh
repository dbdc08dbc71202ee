#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the portable Linux program, ostrolan-<version>-linux-x86_64.tar.gz in the folder the
# portable preset names: one
# folder with the program, its own Qt and every library a bare desktop may lack, for any x86-64
# Linux with glibc 2.31 or later. It is built in a Debian 11 root, the oldest release it serves,
# against Qt built there from Debian's own source once and cached (OSTROLAN_CACHE, beside the
# Windows Qt). Every time stamp in it is the commit's, so the same commit gives the same bytes.
#   scripts/portable.sh [--qt-only]   --qt-only: only Qt, into the cache
# Needs root (debootstrap, chroot, mounts).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform
[ "$(id -u)" -eq 0 ] || { echo "The portable build needs root: it builds in a Debian 11 root (chroot)." >&2; exit 1; }

RELEASE=bullseye
# Inside the root; Qt's CMake files name its prefix, so it is the same path in every root.
QT_IN_ROOT=/opt/ostrolan-qt
# What the build root needs: a compiler, CMake and Ninja, patchelf, and the headers of what Qt's
# X11 and Wayland plugins, fonts, D-Bus, the screen reader's bridge (AT-SPI's headers: Qt does not
# link it) and session management are built against.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config perl python3 patchelf file libfontconfig1-dev libfreetype-dev
    libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev
    libxcb-randr0-dev libxcb-render-util0-dev libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev
    libxcb-sync-dev libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxcb-util-dev
    libxkbcommon-dev libxkbcommon-x11-dev libdbus-1-dev libatspi2.0-dev libwayland-dev libwayland-bin libsm-dev libice-dev)
# qtbase with what the program uses on a Linux desktop: X11 (with session management) and
# Wayland, fonts through fontconfig, D-Bus (the portal, AT-SPI, the ibus input context). No
# OpenGL: the program draws with the raster engine everywhere, and every GL library would be one
# more to find on the user's system. The libraries Qt can carry itself, it carries.
QT_CONFIGURE=(-release -shared -nomake examples -nomake tests -opengl no -no-feature-vulkan -no-icu -no-glib
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent -no-feature-linuxfb
    -no-feature-vnc -no-feature-eglfs -xcb -bundled-xcb-xinput -xkbcommon -fontconfig -system-freetype
    -dbus-linked -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-doubleconversion)
# qtwayland's client and its plugins, not the compositor's side; with its frames drawn without
# OpenGL too.
WAYLAND_CONFIGURE=(-DFEATURE_wayland_server=OFF)
WAYLAND_PATCH=$ROOT/packaging/linux/qtwayland-shm-decorations.patch

install_packages "${RUNTIME_PACKAGES[@]}" dpkg-dev xz-utils
PORTABLE_BUILD_DIR=$(preset_dir portable)
QT_DEB_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || dpkg-query -W -f='${Version}' qt6-base-dev)
QT_VERSION=${QT_DEB_VERSION%%+*}
qt_key=$( (echo "$RELEASE" "$QT_DEB_VERSION" "${QT_CONFIGURE[*]}" "${WAYLAND_CONFIGURE[*]}" "${BUILD_PACKAGES[*]}"
    cat "$WAYLAND_PATCH") | sha256sum | cut -c1-12)
QT_PREFIX=$CACHE/qt-$QT_VERSION-linux-$RELEASE-$qt_key

release_base "$RELEASE"

# build_root COMMAND [BIND...]: COMMAND in a fresh Debian 11 root with the build packages.
build_root() {
    local root status=0 command=$1
    shift
    root=$(new_root "$RELEASE")
    # One apt at a time among the roots of a release, which share its package cache (in_root's lock).
    in_root "$root" "(flock 9 && apt-get -q update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get -q install -y \
        --no-install-recommends ${BUILD_PACKAGES[*]} >/dev/null) 9>>/tmp/ostrolan-apt.lock && $command" "$@" || status=$?
    rm -rf --one-file-system "$root"
    return "$status"
}

build_qt() {
    [ -f "$QT_PREFIX/.complete" ] && return 0
    echo "Building Qt $QT_DEB_VERSION for Linux in a Debian 11 root into $QT_PREFIX (once: about 30 minutes on two idle cores)"
    local work=$CACHE/qt-linux-work
    rm -rf "$work" "$QT_PREFIX"
    mkdir -p "$work" "$QT_PREFIX"
    private_apt update >/dev/null
    # qtbase as for Windows, and the Wayland client of the same Debian release (6.4.2 too).
    # dpkg-source warns about one of Debian's patches; the warning is harmless and only noise here.
    (cd "$work" && private_apt source --only-source "qt6-base=$QT_DEB_VERSION" qt6-wayland \
        >/dev/null 2>"$work/source.log") || { cat "$work/source.log" >&2; exit 1; }
    local wayland_version
    wayland_version=$(sed -n 's/^Version: //p' "$work"/qt6-wayland_*.dsc)
    [[ "$wayland_version" == "$QT_VERSION"* ]] \
        || { echo "Debian's qt6-wayland is $wayland_version, not Qt $QT_VERSION's" >&2; exit 1; }
    local base wayland
    base=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' -printf '%f')
    wayland=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-wayland-*' -printf '%f')
    patch -s -p1 -d "$work/$wayland" <"$WAYLAND_PATCH"
    build_root "cd /work && mkdir base-build wayland-build \
        && (cd base-build && ../$base/configure -prefix $QT_IN_ROOT ${QT_CONFIGURE[*]} >../configure.log 2>&1) \
        && cmake --build base-build --parallel $(nproc) >build.log 2>&1 && cmake --install base-build >/dev/null \
        && cmake -S $wayland -B wayland-build -G Ninja -DCMAKE_PREFIX_PATH=$QT_IN_ROOT \
            -DCMAKE_INSTALL_PREFIX=$QT_IN_ROOT ${WAYLAND_CONFIGURE[*]} >>configure.log 2>&1 \
        && cmake --build wayland-build --parallel $(nproc) >>build.log 2>&1 \
        && cmake --install wayland-build >/dev/null" \
        "$work:/work" "$QT_PREFIX:$QT_IN_ROOT" \
        || { tail -n 30 "$work/configure.log" >&2; grep -B 5 -A 20 -m 3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
    # What the archive owes its users: Qt's licences and Debian's record of every library Qt
    # brings along, with its licence.
    mkdir -p "$QT_PREFIX/licenses"
    cp "$work/$base"/LICENSES/{LGPL-3.0-only,GPL-3.0-only,GPL-2.0-only}.txt "$QT_PREFIX/licenses/"
    cp "$work/$base/debian/copyright" "$QT_PREFIX/licenses/qt6-base-copyright.txt"
    cp "$work/$wayland/debian/copyright" "$QT_PREFIX/licenses/qt6-wayland-copyright.txt"
    echo "$wayland_version" >"$QT_PREFIX/wayland-version"
    touch "$QT_PREFIX/.complete"
    rm -rf "$work"
}

# The program, built in a fresh root against that Qt and gathered with what it needs
# (packaging/linux/bundle.sh, inside the root), then packed here.
build_program() {
    local out=$PORTABLE_BUILD_DIR/out version
    rm -rf "$PORTABLE_BUILD_DIR"
    mkdir -p "$out"
    cp /usr/share/qt6/translations/qtbase_ja.qm "$out/"
    # The checkout at one path in every build, so that two builds give the same bytes.
    build_root "bash /src/ostrolan/packaging/linux/bundle.sh /out $QT_IN_ROOT $QT_DEB_VERSION $(cat "$QT_PREFIX/wayland-version")" \
        "$ROOT:/src/ostrolan" "$out:/out" "$QT_PREFIX:$QT_IN_ROOT"
    version=$(cat "$out/version")
    git -C "$ROOT" archive --format=tar --prefix="ostrolan-$version/" HEAD | gzip -9n \
        >"$out/ostrolan/source/ostrolan-$version.tar.gz"
    local name=ostrolan-$version-linux-x86_64
    mv "$out/ostrolan" "$PORTABLE_BUILD_DIR/$name"
    tar -C "$PORTABLE_BUILD_DIR" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
        --mode=go-w -cf - "$name" | gzip -9n >"$PORTABLE_BUILD_DIR/$name.tar.gz"
    rm -rf "$out" "${PORTABLE_BUILD_DIR:?}/$name"
    ls "$PORTABLE_BUILD_DIR/$name.tar.gz"
}

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}
build_qt
[ "${1:-}" != --qt-only ] || exit 0
build_program
