#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. With SANITIZE=1 the build uses
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; with SANITIZE=thread only the
# test programs of the layers that run threads (the JSON writer's column formatting, and the
# import saved through it) are built, with ThreadSanitizer, and run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
if [ "${SANITIZE:-0}" = thread ]; then
  dir=$root/build/sanitize-threads
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRAVEL_SANITIZE_THREADS=ON \
    -DMIRAVEL_BUILD_PYTHON=OFF >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target test_json test_abc_import
  # A report fails the run rather than only printing.
  for program in test_json test_abc_import; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$dir/tests/$program" --gtest_brief=1
  done
  exit
elif [ "${SANITIZE:-0}" = 1 ]; then
  dir=$(BUILD_TYPE=Debug BUILD_DIR="$root/build/sanitize" "$root/scripts/build.sh" -DMIRAVEL_SANITIZE=ON | tail -n 1)
else
  dir=$(BUILD_TYPE=RelWithDebInfo "$root/scripts/build.sh" | tail -n 1)
fi
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
