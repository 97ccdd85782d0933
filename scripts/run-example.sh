#!/usr/bin/env bash
# Installs what is missing, builds, and converts the bundled example both ways.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
dir=$(MIRAVEL_BUILD_TESTS=OFF "$root/scripts/build.sh" -DMIRAVEL_BUILD_TESTS=OFF | tail -n 1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$dir/miravel_groom_io" --version
"$dir/miravel_groom_io" write "$root/examples/groom.json" "$out/groom.abc"
"$dir/miravel_groom_io" read "$out/groom.abc" "$out/groom.json"
echo "wrote $(stat -c %s "$out/groom.abc") bytes of Alembic and $(stat -c %s "$out/groom.json") bytes of JSON"
head -c 300 "$out/groom.json"; echo
