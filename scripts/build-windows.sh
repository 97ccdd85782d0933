#!/usr/bin/env bash
# Installs what is missing, cross-compiles the program for 64-bit Windows with MinGW-w64 in
# Release into build/windows (BUILD_DIR names another folder) and prints, as its last line,
# the folder that holds miravel_groom_io.exe. Extra arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix
BUILD_TYPE=Release BUILD_DIR="${BUILD_DIR:-$root/build/windows}" "$root/scripts/build.sh" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-x86_64.cmake" -DMIRAVEL_BUILD_TESTS=OFF "$@"
