#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run by scripts/portable.sh inside its Debian 11 build root: builds the program against the Qt
# in QT_PREFIX and gathers the portable folder OUT/ostrolan: the program, lib/ (Qt and every
# library it needs that a desktop may lack), plugins/, README.txt, the licences and the source.
#   bundle.sh OUT QT_PREFIX QT_DEB_VERSION WAYLAND_DEB_VERSION
set -euo pipefail
out=$1 qt=$2 qt_version=$3 wayland_version=$4
src=$(cd "$(dirname "$0")/../.." && pwd)
build=/tmp/portable-build
folder=$out/ostrolan

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_PREFIX_PATH="$qt" \
    -DOSTROLAN_PORTABLE=ON -DOSTROLAN_QTBASE_JA="$out/qtbase_ja.qm" -DOSTROLAN_QT_SOURCE_VERSION="$qt_version" \
    -DOSTROLAN_QT_WAYLAND_SOURCE_VERSION="$wayland_version" >"$out/configure.log" \
    || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$build" >"$out/build.log" || { cat "$out/build.log" >&2; exit 1; }
cmake --install "$build" --component portable --prefix "$folder" >/dev/null
sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" >"$out/version"

# The plugins the program uses: X11 and Wayland (with Wayland's shells and its one client-side
# frame), the input methods (ibus, and compose for dead keys), and the desktop portal's theme.
plugins=(platforms/libqxcb.so platforms/libqwayland-generic.so platforminputcontexts/libibusplatforminputcontextplugin.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so platformthemes/libqxdgdesktopportal.so
    wayland-decoration-client/libbradient.so)
mkdir -p "$folder/lib" "$folder/plugins" "$folder/licenses" "$folder/source"
for plugin in "${plugins[@]}"; do
    mkdir -p "$folder/plugins/${plugin%/*}"
    cp "$qt/plugins/$plugin" "$folder/plugins/$plugin"
done
cp -r "$qt/plugins/wayland-shell-integration" "$folder/plugins/"

# Every library the program, its plugins and what it carries need by name (their own NEEDED
# entries), except those every desktop has (desktop_libraries): those bring what they need
# themselves, on each system its own.
desktop=$(grep -v '^#' "$src/packaging/linux/desktop_libraries")
# The package a library file came from, whether it is registered under /usr or not.
owner() {
    local file
    file=$(readlink -f "$1")
    { dpkg -S "$file" 2>/dev/null || dpkg -S "${file#/usr}"; } | awk -F: 'NR == 1 {print $1}'
}
mapfile -t elves < <(echo "$folder/ostrolan"; find "$folder/plugins" -name '*.so')
queue=("${elves[@]}")
packages=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    # Where each of its libraries is here, by soname.
    found=$(LD_LIBRARY_PATH=$qt/lib ldd "$file" | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}')
    for soname in $(patchelf --print-needed "$file"); do
        grep -qxF "$soname" <<<"$desktop" && continue
        [ -e "$folder/lib/$soname" ] && continue
        path=$(awk -v n="$soname" '$1 == n {print $2}' <<<"$found")
        [ -n "$path" ] || { echo "$file needs $soname, which is not here" >&2; exit 1; }
        cp -L "$path" "$folder/lib/$soname"
        queue+=("$folder/lib/$soname")
        case "$path" in
            "$qt"/*) ;;
            *) packages+=("$(owner "$path")") ;;
        esac
    done
done

# Each finds the others beside it, and the program finds them in lib/, wherever the folder is.
for library in "$folder"/lib/*; do patchelf --set-rpath '$ORIGIN' "$library"; done
for plugin in "${elves[@]:1}"; do patchelf --set-rpath '$ORIGIN/../../lib' "$plugin"; done
patchelf --set-rpath '$ORIGIN/lib' "$folder/ostrolan"
find "$folder" -type f \( -name '*.so*' -o -name ostrolan \) -exec strip --strip-unneeded {} +

cp "$qt"/licenses/* "$folder/licenses/"
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
    cp "/usr/share/doc/$package/copyright" "$folder/licenses/$package-copyright.txt"
done
