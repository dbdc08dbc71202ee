#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable archive where its users are. Run as root in a fresh root of a Debian release
# (scripts/release-root.sh --portable), it installs only what a desktop has (GTK 3 and the fonts)
# and the test tools, makes sure that no Qt 6 is there, unpacks the archive and runs the program
# from it as its users do: what it loads, a fill, its place kept, the chooser in Japanese,
# Japanese typed through fcitx5 and through ibus, Orca, Wayland and the portal's dark appearance.
#   tests/portable/run.sh ARCHIVE [TEST...]   (TEST: the ones to run, by name; all by default)
set -euo pipefail
archive=$(realpath "${1:?the portable archive}")
shift
only=("$@")
here=$(cd "$(dirname "$0")" && pwd)
e2e=$here/../e2e

# A desktop: GTK 3 and the fonts. The test tools: an X server, a window manager and the tools
# that drive it, D-Bus and AT-SPI, Weston, Orca, fcitx5 and ibus with Mozc. None of them brings Qt 6.
desktop=(libgtk-3-0 fonts-noto-cjk fonts-noto-color-emoji)
tools=(util-linux procps xvfb xauth openbox xdotool wmctrl xclip x11-utils x11-xserver-utils imagemagick dbus
    at-spi2-core python3-pyatspi python3-gi weston orca speech-dispatcher espeak-ng fcitx5 fcitx5-mozc ibus
    ibus-mozc inotify-tools pngcheck libjpeg-turbo-progs)
echo "Installing a desktop and the test tools"
# One apt at a time among the roots of a release, which share its package cache (in_root's lock).
(
    flock 9
    apt-get -q update && DEBIAN_FRONTEND=noninteractive apt-get -q install -y --no-install-recommends \
        "${desktop[@]}" "${tools[@]}"
) 9>>/tmp/ostrolan-apt.lock >/tmp/portable-install.log 2>&1 || { tail -n 30 /tmp/portable-install.log; exit 1; }
# (dpkg-query fails when no package matches at all.)
qt=$( { dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' 'libqt6*' 2>/dev/null || true; } | awk '$2 ~ /^ii/ {print $1}')
if [ -n "$qt" ]; then
    echo "FAIL: Qt 6 is installed here, so the test would not show the archive runs without it: $qt" >&2
    exit 1
fi
echo "ok: no Qt 6 installed ($(. /etc/os-release && echo "$PRETTY_NAME"))"

folder=$(mktemp -d)
tar -xzf "$archive" -C "$folder"
program=$(find "$folder" -mindepth 2 -maxdepth 2 -name ostrolan -type f)
[ -x "$program" ] || { echo "FAIL: no ostrolan in the archive's folder" >&2; exit 1; }

failed=()
# run NAME COMMAND...: one test, its output as it comes; a failure is counted and the next runs.
run() {
    local name=$1
    shift
    [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $name "* ]] || return 0
    echo "--- $name"
    if OSTROLAN=$program E2E_TIMEOUT=180 timeout 200 "$@"; then echo "ok: $name"; else failed+=("$name"); fi
}
run libraries bash "$here/libraries.sh" "$program"
run generate bash "$e2e/generate.sh"
run position bash "$e2e/position.sh"
run state_folder bash "$e2e/state_folder.sh"
run chooser bash "$e2e/chooser.sh"
run typed_folder_fcitx5 bash "$e2e/typed_folder.sh" fcitx5
run typed_folder_ibus bash "$e2e/typed_folder.sh" ibus
run accessibility bash "$e2e/accessibility.sh"
run orca bash "$e2e/orca.sh"
run wayland bash "$e2e/wayland.sh"
run portal env PORTAL_STUB="$e2e/portal_stub.py" bash "$e2e/portal.sh"
rm -rf "$folder"
if [ ${#failed[@]} -gt 0 ]; then
    echo "FAIL: ${failed[*]}" >&2
    exit 1
fi
echo "PASS: the portable archive on $(. /etc/os-release && echo "$PRETTY_NAME")"
