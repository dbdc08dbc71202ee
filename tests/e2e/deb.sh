#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, as apt installs it on this machine: lintian has nothing to say about
# this build's (OSTROLAN_DEB names one built elsewhere instead), the program, its menu entry and
# icons land where desktops find them, /usr/bin/ostrolan runs a fill, quits with status 0 and
# reopens where it was closed, its position kept in the user's state folder (not in /usr/bin),
# and apt-get remove leaves nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/made.sh"
BUILD=${OSTROLAN_BUILD:-}

[ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null || skip "installing the package needs root and apt-get"
if dpkg-query -W -f='${Status}' ostrolan 2>/dev/null | grep -q installed; then
    skip "a package named ostrolan is installed on this machine already; the test would replace it"
fi

# OSTROLAN_DEB: a package built elsewhere (another release's), as it is; else one from this build,
# which lintian must pass.
deb=${OSTROLAN_DEB:-}
if [ -z "$deb" ]; then
    (cd "$BUILD" && cpack -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$WORK/cpack.log")"
    deb=$(find "$WORK/package" -maxdepth 1 -name 'ostrolan_*_amd64.deb')
    [ -n "$deb" ] || fail "no ostrolan_<version>_amd64.deb: $(ls "$WORK/package")"
    lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 || fail "lintian: $(cat "$WORK/lintian.log")"
    grep -v 'root privileges' "$WORK/lintian.log" && fail "lintian: see above"
    echo "ok: lintian has nothing to say about ${deb##*/}"
fi

# Without the colour emoji font the heading and the buttons show empty boxes.
dpkg-deb -f "$deb" Depends | grep -qw fonts-noto-color-emoji \
    || fail "the package does not depend on the emoji font: $(dpkg-deb -f "$deb" Depends)"

# Another apt may hold dpkg's lock (an unattended upgrade): the install and the removal wait for
# it, as long as an upgrade may take. One holds it here for a while as the install starts. The
# downloaded packages' folder is the test's own: apt does not wait for another's lock on that one,
# and roots of one release share theirs (scripts/release-root.sh); what the package needs is
# installed already.
mkdir -p "$WORK/archives/partial"
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -o Dir::Cache::Archives="$WORK/archives/" \
        -y -q "$@"
}
remove() { apt_get remove ostrolan >"$WORK/remove.log" 2>&1; }
trap 'remove || true; cleanup' EXIT
python3 "$E2E_DIR/hold_dpkg_lock.py" 5 >"$WORK/lock-holder" &
wait_until 30 grep -q held "$WORK/lock-holder" || fail "could not take dpkg's lock to hold it"
apt_get install --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 \
    || fail "apt-get install: $(cat "$WORK/install.log")"
dpkg -L ostrolan | sort >"$WORK/files"
expect_eq "$(command -v ostrolan)" /usr/bin/ostrolan "the command"
grep -qx /usr/share/applications/ostrolan.desktop "$WORK/files" || fail "no desktop entry in /usr/share/applications"
desktop-file-validate /usr/share/applications/ostrolan.desktop || fail "desktop-file-validate (above)"
for size in 16x16 32x32 48x48 128x128 256x256 scalable; do
    ls /usr/share/icons/hicolor/$size/apps/ostrolan.* >/dev/null 2>&1 || fail "no $size icon in hicolor"
done
for file in /usr/share/doc/ostrolan/copyright /usr/share/man/man1/ostrolan.1.gz; do
    [ -s "$file" ] || fail "not installed: $file"
done
grep -q "Permission is hereby granted" /usr/share/doc/ostrolan/copyright || fail "no licence in the copyright file"
echo "ok: installed $(grep -c . "$WORK/files") paths"

# Started from /usr/bin by a user, as from the menu: a fill, then Ctrl+Q, and again.
# shellcheck disable=SC2034 # start_app's
PROGRAM_DIR=/usr/bin
start_x
start_app nobody
xdotool key "$F9_KEY"
desktop=$NOBODY_HOME/Desktop
wait_until 10 counts 20 entries_in "$desktop" \
    || fail "expected 20 items in $desktop, found $(ls "$desktop" 2>&1 | wc -l)"
check_items "$desktop"
reopens_where_left nobody "$NOBODY_HOME/.local/state/ostrolan/ostrolan_config.json"
xdotool key ctrl+q
expect_exit 0 "Ctrl+Q"
[ ! -e /usr/bin/ostrolan_config.json ] || fail "a position file was written in /usr/bin"

remove || fail "apt-get remove: $(cat "$WORK/remove.log")"
status=$(dpkg-query -W -f='${db:Status-Abbrev}' ostrolan 2>/dev/null || true)
[[ -z "$status" || "$status" == un* ]] || fail "dpkg still holds ostrolan: $status"
left=$(while read -r path; do if [ -f "$path" ] || [ -L "$path" ]; then echo "$path"; fi; done <"$WORK/files")
[ -z "$left" ] || fail "left behind after apt-get remove: $left"
for folder in /usr/share/doc/ostrolan /usr/share/lintian/overrides/ostrolan; do
    [ ! -e "$folder" ] || fail "left behind: $folder"
done
echo "PASS: deb"
