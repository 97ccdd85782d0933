#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them for a given time.
#   scripts/fuzz.sh TARGET SECONDS     TARGET: json_export | archive_import | ogawa_reader
# Seeds come from tests/data; new inputs collect in build/fuzz/corpus/TARGET, findings in
# build/fuzz/findings/TARGET. FUZZ_BUILD_DIR names another build folder than build/fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?target: json_export, archive_import or ogawa_reader}
seconds=${2:-60}
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
dir=${FUZZ_BUILD_DIR:-$root/build/fuzz}
CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRAVEL_BUILD_TESTS=OFF -DMIRAVEL_BUILD_FUZZERS=ON >/dev/null
cmake --build "$dir" --target "fuzz_$target" -j"$(nproc)" >/dev/null
corpus=$dir/corpus/$target
findings=$dir/findings/$target
mkdir -p "$corpus" "$findings"
data=$root/tests/data
# Inputs stay small, as faults lie in structure and small inputs run many times faster; JSON
# may still pass the end of the block input's first 256 KiB block.
case $target in
  json_export) seeds=("$data/export" "$data/json-test-suite" "$data/regressions"); max_len=327680 ;;
  *) seeds=("$data/export" "$data/import" "$data/hostile" "$data/foreign" "$data/alembic-examples" "$data/regressions"); max_len=65536 ;;
esac
seed_dir=$dir/seeds/$target
rm -rf "$seed_dir"; mkdir -p "$seed_dir"
for folder in "${seeds[@]}"; do
  if [ "$target" = json_export ]; then cp "$folder"/*.json "$seed_dir"/ 2>/dev/null || true
  else cp "$folder"/*.abc "$seed_dir"/ 2>/dev/null || true; fi
done
"$dir/fuzz/fuzz_$target" "$corpus" "$seed_dir" -dict="$root/fuzz/groom.dict" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=$max_len \
  -artifact_prefix="$findings/" -print_final_stats=1
