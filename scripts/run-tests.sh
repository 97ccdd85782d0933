#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. With SANITIZE=1 the build uses
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ "${SANITIZE:-0}" = 1 ]; then
  dir=$(BUILD_TYPE=Debug BUILD_DIR="$root/build/sanitize" "$root/scripts/build.sh" -DMIRAVEL_SANITIZE=ON | tail -n 1)
else
  dir=$(BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" | tail -n 1)
fi
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
