# SPDX-License-Identifier: MIT
# Shared by the scripts: install what is missing, then configure and build with a preset of
# CMakePresets.json.
# shellcheck shell=bash disable=SC2034 # what it sets is for the scripts that source it

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# What is built once and kept outside the checkout: Qt's builds, the release roots' bases and
# the packages fetched for them.
CACHE=${OSTROLAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrolan}

RUNTIME_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk
    fonts-noto-color-emoji)
TEST_PACKAGES=(util-linux xvfb xauth openbox xdotool xinput wmctrl xclip x11-utils x11-xserver-utils imagemagick pngcheck
    libjpeg-turbo-progs dbus-daemon dbus-bin at-spi2-core python3-pyatspi desktop-file-utils appstream weston
    qt6-wayland inotify-tools dpkg-dev lintian shellcheck groff-base strace mutter xwayland
    xdg-desktop-portal xdg-desktop-portal-gtk libglib2.0-bin gsettings-desktop-schemas orca speech-dispatcher
    espeak-ng kwin-wayland kwin-style-breeze xdg-desktop-portal-kde plasma-integration fcitx5 fcitx5-mozc
    fcitx5-frontend-qt6 ibus ibus-mozc locales)
PACKAGE_PACKAGES=(dpkg-dev fakeroot gzip)

# install_packages NAME...: installs the ones that are missing, on Debian and Ubuntu.
install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Please install these packages (or their counterparts), then run this again:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # CI runs some scripts side by side: one of them installs at a time (apt's own lock on its
    # lists fails at once rather than wait), and any other apt on the machine is waited for.
    (
        flock 9
        "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
            --no-install-recommends "${missing[@]}" >/dev/null
    ) 9>>/tmp/ostrolan-apt.lock
}

check_platform() {
    if [ ! -r /etc/debian_version ] && ! command -v apt-get >/dev/null 2>&1; then
        echo "This script sets up Debian and Ubuntu. Elsewhere install Qt 6.4 or later (Widgets), CMake" >&2
        echo "and a C++17 compiler, then: cmake --preset default && cmake --build --preset default" >&2
        exit 1
    fi
}

# preset_dir PRESET [CHECKOUT]: the build folder CMakePresets.json gives PRESET, in this checkout
# or in CHECKOUT; needs CMake 3.19.
preset_dir() {
    cmake -DPRESET="$1" ${2:+-DSOURCE="$2"} -P "$ROOT/scripts/lib/preset_dir.cmake"
}

# build PRESET [CMAKE_ARGS...]: configures and builds with PRESET, in BUILD_DIR; BUILD_TARGET,
# if set, is all it builds.
build() {
    local preset=$1
    shift
    BUILD_DIR=$(preset_dir "$preset")
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null \
        && cmake --build --preset "$preset" ${BUILD_TARGET:+--target "$BUILD_TARGET"})
}

# apt-get with a sources list and state of its own, so the machine's apt setup stays as it is.
private_apt() {
    local dir=$CACHE/apt
    mkdir -p "$dir/lists/partial" "$dir/archives/partial"
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' \
        | sort -u | sed 's/^/deb-src /' >"$dir/sources.list"
    apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache::Archives="$dir/archives" \
        -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)" "$@"
}

# release_base RELEASE: the tar of a minimal root of that Debian release, made with debootstrap
# once a week (so that unstable does not drift far from it); sets RELEASE_BASE to it and
# RELEASE_ARCHIVES to the folder that keeps the packages apt fetches in such roots. Needs root.
release_base() {
    local release=$1 mirror=${OSTROLAN_MIRROR:-http://deb.debian.org/debian} staging
    install_packages debootstrap debian-archive-keyring util-linux git
    RELEASE_BASE=$CACHE/release-roots/$release.tar
    RELEASE_ARCHIVES=$CACHE/release-roots/$release-archives
    mkdir -p "$RELEASE_ARCHIVES/partial"
    # One maker at a time: CI makes roots of one release side by side.
    exec {base_lock}>>"$RELEASE_BASE.lock"
    flock "$base_lock"
    if [ ! -f "$RELEASE_BASE" ] || [ -n "$(find "$RELEASE_BASE" -mtime +6)" ]; then
        echo "Making the base of Debian $release into $RELEASE_BASE (once a week)"
        staging=$(mktemp -d "$CACHE/release-roots/$release.XXXXXX")
        debootstrap --variant=minbase --include=git,ca-certificates --cache-dir="$RELEASE_ARCHIVES" \
            "$release" "$staging" "$mirror" >"$staging.log" 2>&1 \
            || { tail -n 30 "$staging.log" >&2; rm -rf "$staging"; exit 1; }
        # Debian unstable's Release file, as served here, is past its Valid-Until.
        echo 'Acquire::Check-Valid-Until "false";' >"$staging/etc/apt/apt.conf.d/99ostrolan-valid-until"
        tar -C "$staging" -cf "$RELEASE_BASE.new" .
        mv "$RELEASE_BASE.new" "$RELEASE_BASE"
        rm -rf "$staging" "$staging.log"
    fi
    exec {base_lock}>&-
}

# new_root RELEASE: unpacks a fresh root of RELEASE into a new folder and prints its path; the
# caller removes it (rm -rf --one-file-system).
new_root() {
    local root
    root=$(mktemp -d "${TMPDIR:-/tmp}/ostrolan-$1.XXXXXX")
    tar -C "$root" -xf "$RELEASE_BASE"
    # Open to the tests' other user, as / is (mktemp's folder, and so the base's, is not).
    chmod 755 "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo "$root"
}

# in_root ROOT COMMAND [HOST_FOLDER:ROOT_FOLDER...]: runs the shell COMMAND as root in ROOT (made
# by new_root), with /proc, /sys, /dev, a fresh /tmp and /run, the release's package cache and
# each HOST_FOLDER bound at ROOT_FOLDER, in a mount and process space of its own that ends with it.
in_root() {
    local root=$1 command=$2
    shift 2
    unshare --mount --pid --fork bash -euo pipefail -c '
        root=$1 archives=$2 command=$3
        shift 3
        # A mount point, as / is, so that the tests can make mount namespaces of their own in it.
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
        mount -t tmpfs -o mode=755 tmpfs "$root/run"
        mount --bind "$archives" "$root/var/cache/apt/archives"
        # Roots of one release share its archives, and apt fails at once on a lock another root
        # holds: the lock install_packages takes around apt is one for all of them.
        touch "$archives.lock" "$root/tmp/ostrolan-apt.lock"
        mount --bind "$archives.lock" "$root/tmp/ostrolan-apt.lock"
        for bind in "$@"; do
            mkdir -p "$root/${bind#*:}"
            mount --bind "${bind%%:*}" "$root/${bind#*:}"
        done
        exec chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            LANG=C.UTF-8 TERM=dumb CI="${CI:-}" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} bash -c "$command"
    ' bash "$root" "$RELEASE_ARCHIVES" "$command" "$@"
}
