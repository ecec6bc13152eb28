#!/usr/bin/env bash
# Installs what is missing, builds and opens the aquarium. Arguments go to nerilo (try --help).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" nerilo
exec "${NERILO_BUILD_DIR:-$root/build}/src/app/nerilo" "$@"
