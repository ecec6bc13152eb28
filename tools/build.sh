#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/. Arguments are build targets.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${NERILO_BUILD_DIR:-$root/build}"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNERILO_WERROR="$werror"
else
    cmake "$build" -DNERILO_WERROR="$werror" >/dev/null
fi
if [[ $# -gt 0 ]]; then
    cmake --build "$build" --target "$@"
else
    cmake --build "$build"
fi
