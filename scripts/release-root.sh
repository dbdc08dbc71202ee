#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test suite in a fresh root of another Debian release, as a new user of it would:
#   scripts/release-root.sh [--deb FILE | --ci | --flakes ROUNDS] RELEASE [COMMIT]
# makes the root with debootstrap (minbase and git), clones COMMIT (HEAD by default) into it and
# runs scripts/test.sh there, which installs what it needs. --deb FILE then installs that package
# in the root with apt, runs it as a user and removes it (tests/e2e/deb.sh). --ci runs all of
# .ci/run there instead, from an empty cache, as CI on a new machine does; --flakes runs
# scripts/flakes.sh ROUNDS there. The release's base and every package apt downloads in it are
# kept in the cache the Windows build uses, so a later run only unpacks them. Needs root
# (chroot, mounts).
set -euo pipefail
source "$(dirname "$0")/common.sh"
check_platform

deb=''
inside='bash scripts/test.sh'
case "${1:-}" in
    --deb) deb=$(realpath "${2:?--deb FILE}") && shift 2 ;;
    --ci) inside='bash .ci/run' && shift ;;
    --flakes) inside="bash scripts/flakes.sh $((${2:?--flakes ROUNDS}))" && shift 2 ;;
esac
release=${1:?usage: scripts/release-root.sh [--deb FILE | --ci | --flakes ROUNDS] RELEASE [COMMIT]}
commit=$(git -C "$ROOT" rev-parse --verify "${2:-HEAD}^{commit}")
[ "$(id -u)" -eq 0 ] || { echo "A root of $release needs root (debootstrap, chroot, mounts)." >&2; exit 1; }
install_packages debootstrap debian-archive-keyring util-linux git

CACHE=${OSTROLAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrolan}
MIRROR=${OSTROLAN_MIRROR:-http://deb.debian.org/debian}
base=$CACHE/release-roots/$release.tar
archives=$CACHE/release-roots/$release-archives
mkdir -p "$archives/partial"

# The base is made again once a week, so an unstable release does not drift far from it.
if [ ! -f "$base" ] || [ -n "$(find "$base" -mtime +6)" ]; then
    echo "Making the base of Debian $release into $base (once a week)"
    staging=$(mktemp -d "$CACHE/release-roots/$release.XXXXXX")
    debootstrap --variant=minbase --include=git,ca-certificates --cache-dir="$archives" \
        "$release" "$staging" "$MIRROR" >"$staging.log" 2>&1 \
        || { tail -n 30 "$staging.log" >&2; rm -rf "$staging"; exit 1; }
    # Debian unstable's Release file, as served here, is past its Valid-Until.
    echo 'Acquire::Check-Valid-Until "false";' >"$staging/etc/apt/apt.conf.d/99ostrolan-valid-until"
    tar -C "$staging" -cf "$base.new" .
    mv "$base.new" "$base"
    rm -rf "$staging" "$staging.log"
fi

root=$(mktemp -d "${TMPDIR:-/tmp}/ostrolan-$release.XXXXXX")
# Mounts live in a namespace of their own and end with it; the files go with this trap.
trap 'rm -rf --one-file-system "$root"' EXIT
tar -C "$root" -xf "$base"
# Open to the tests' other user, as / is (mktemp's folder, and so the base's, is not).
chmod 755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Where the tests' other user (nobody) can reach it, as it can't /root.
git clone -q --no-hardlinks "$ROOT" "$root/src/ostrolan"
git -C "$root/src/ostrolan" checkout -q --detach "$commit"
if [ -n "$deb" ]; then
    mkdir "$root/src/deb"
    cp "$deb" "$root/src/deb/"
fi

echo "Debian $release ($(cat "$root/etc/debian_version")), commit ${commit:0:12}: $inside"
inside="cd /src/ostrolan && $inside"
[ -z "$deb" ] || inside+=' && OSTROLAN=build/ostrolan OSTROLAN_DEB=$(ls /src/deb/*.deb) bash tests/e2e/deb.sh'
unshare --mount --pid --fork bash -euo pipefail -c '
    root=$1 archives=$2 inside=$3
    # A mount point, as / is, so that the tests can make mount namespaces of their own in it.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mount --bind "$archives" "$root/var/cache/apt/archives"
    # Roots of one release share its archives, and apt fails at once on a lock another root
    # holds: the lock scripts/common.sh takes around apt is one for all of them.
    touch "$archives.lock" "$root/tmp/ostrolan-apt.lock"
    mount --bind "$archives.lock" "$root/tmp/ostrolan-apt.lock"
    exec chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb CI="${CI:-}" bash -c "$inside"
' bash "$root" "$archives" "$inside"
