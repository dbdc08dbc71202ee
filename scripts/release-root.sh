#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test suite in a fresh root of another Debian release, as a new user of it would:
#   scripts/release-root.sh [--deb FILE | --portable FILE | --ci | --flakes ROUNDS] RELEASE [COMMIT]
# makes the root with debootstrap (minbase and git), clones COMMIT (HEAD by default) into it and
# runs scripts/test.sh there, which installs what it needs. --deb FILE then installs that package
# in the root with apt, runs it as a user and removes it (tests/e2e/deb.sh). --portable FILE
# instead unpacks that portable archive in a root with no Qt at all, only what a desktop has,
# and runs it there as a user (tests/portable/run.sh; OSTROLAN_PORTABLE_TESTS may name the tests
# to run). --ci runs all of .ci/run there instead,
# from an empty cache, as CI on a new machine does; --flakes runs scripts/flakes.sh ROUNDS there.
# The release's base and every package apt downloads in it are kept in the cache the Windows
# build uses, so a later run only unpacks them. Needs root (chroot, mounts).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
check_platform

deb='' portable=''
inside='bash scripts/test.sh'
case "${1:-}" in
    --deb) deb=$(realpath "${2:?--deb FILE}") && shift 2 ;;
    --portable) portable=$(realpath "${2:?--portable FILE}") && shift 2
        inside="bash tests/portable/run.sh /src/portable/*.tar.gz ${OSTROLAN_PORTABLE_TESTS:-}" ;;
    --ci) inside='bash .ci/run' && shift ;;
    --flakes) inside="bash scripts/flakes.sh $((${2:?--flakes ROUNDS}))" && shift 2 ;;
esac
release=${1:?usage: scripts/release-root.sh [--deb FILE | --portable FILE | --ci | --flakes ROUNDS] RELEASE [COMMIT]}
commit=$(git -C "$ROOT" rev-parse --verify "${2:-HEAD}^{commit}")
[ "$(id -u)" -eq 0 ] || { echo "A root of $release needs root (debootstrap, chroot, mounts)." >&2; exit 1; }
release_base "$release"

root=$(new_root "$release")
# The mounts end with in_root's namespace; the files go with this trap.
trap 'rm -rf --one-file-system "$root"' EXIT
# Where the tests' other user (nobody) can reach it, as it can't /root.
git clone -q --no-hardlinks "$ROOT" "$root/src/ostrolan"
git -C "$root/src/ostrolan" checkout -q --detach "$commit"
if [ -n "$deb" ]; then
    mkdir -p "$root/src/deb"
    cp "$deb" "$root/src/deb/"
fi
if [ -n "$portable" ]; then
    mkdir -p "$root/src/portable"
    cp "$portable" "$root/src/portable/"
fi

echo "Debian $release ($(cat "$root/etc/debian_version")), commit ${commit:0:12}: $inside"
inside="cd /src/ostrolan && $inside"
[ -z "$deb" ] || inside+=' && OSTROLAN=$(cmake -DPRESET=default -P scripts/lib/preset_dir.cmake)/ostrolan OSTROLAN_DEB=$(ls /src/deb/*.deb) bash tests/e2e/deb.sh'
in_root "$root" "$inside"
