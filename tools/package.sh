#!/usr/bin/env bash
# Builds the Debian packages nerilo and nerilo-backup-server (debian/, debhelper) from the files git
# tracks, in a folder of its own, and puts the .deb files into OUT (default: build-deb/ of the repo).
# Installs debhelper and the build dependencies it is missing, as tools/install-deps.sh does.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build-deb}")

"$root/tools/install-deps.sh"
for pkg in debhelper dpkg-dev; do
    if [[ $(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true) != "install ok installed" ]]; then
        sudo=()
        [[ $(id -u) -ne 0 ]] && sudo=(sudo)
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "$pkg"
    fi
done

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source="$work/nerilo-$version"
mkdir -p "$source"
# The tracked files as they are in the working tree: what a fresh clone plus the uncommitted edits has.
git -C "$root" ls-files -z | tar -C "$root" --null -T - -cf - | tar -C "$source" -xf -

(cd "$source" && DEB_BUILD_OPTIONS="parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    dpkg-buildpackage -b -us -uc)
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out"/
ls "$out"/*.deb
