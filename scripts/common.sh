# SPDX-License-Identifier: MIT
# Shared by the scripts: install what is missing, then configure and build with a preset of
# CMakePresets.json.
# shellcheck shell=bash disable=SC2034 # what it sets is for the scripts that source it

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=$ROOT/build

RUNTIME_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-noto-cjk
    fonts-noto-color-emoji)
TEST_PACKAGES=(util-linux xvfb xauth openbox xdotool wmctrl xclip x11-utils x11-xserver-utils imagemagick pngcheck
    libjpeg-turbo-progs dbus-daemon dbus-bin at-spi2-core python3-pyatspi desktop-file-utils appstream weston
    qt6-wayland inotify-tools dpkg-dev lintian shellcheck groff-base strace mutter xwayland
    xdg-desktop-portal xdg-desktop-portal-gtk libglib2.0-bin gsettings-desktop-schemas orca speech-dispatcher
    espeak-ng kwin-wayland kwin-style-breeze xdg-desktop-portal-kde plasma-integration fcitx5 fcitx5-mozc
    fcitx5-frontend-qt6 locales)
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

# build PRESET [CMAKE_ARGS...]: configures and builds with PRESET; BUILD_TARGET, if set, is all
# it builds.
build() {
    local preset=$1
    shift
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null \
        && cmake --build --preset "$preset" ${BUILD_TARGET:+--target "$BUILD_TARGET"})
}
