#!/usr/bin/env bash
# Installs what is missing (MinGW-w64, Wine, GoogleTest's sources), cross-compiles the
# program and every test for Windows into build/win-tests (BUILD_DIR names another folder)
# and runs the whole suite under Wine, in a private Wine prefix inside that folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix googletest wine wine64
dir=${BUILD_DIR:-$root/build/win-tests}
mkdir -p "$dir"
export WINEPREFIX=$dir/wineprefix WINEDEBUG=-all
# The prefix is made once, quietly, before the build lists the tests through Wine.
[ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
# CTest and the test listing run every Windows program through this.
emulator="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;wine"
BUILD_TYPE=Release BUILD_DIR="$dir" "$root/scripts/build.sh" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" >/dev/null
# Wine's server now and then drops a starting program ("wine client error: recvmsg: Connection
# reset by peer") before the test runs at all; such a test is run once more. A test that fails
# on its own fails again and is reported.
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --repeat until-pass:2
