#!/usr/bin/env bash
# Configures and builds into build/<type> (Release by default); extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=${BUILD_TYPE:-Release}
dir=${BUILD_DIR:-$root/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')}
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
echo "$dir"
