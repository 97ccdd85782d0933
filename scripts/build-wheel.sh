#!/usr/bin/env bash
# Installs what is missing, builds the Python package's wheel for Debian's /usr/bin/python3
# with the standard build front end (python3 -m build --wheel --no-isolation) into
# build/wheel, installs it into a fresh virtual environment (which sees Debian's numpy) and
# converts the bundled example both ways there. Prints the wheel's path as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
out=$root/build/wheel
rm -rf "$out" "$root/build/wheel-venv"
# setuptools keeps its intermediate files in build/ and its metadata beside the sources.
(cd "$root" && /usr/bin/python3 -m build --wheel --no-isolation --outdir "$out" >&2)
rm -rf "$root"/src/python/*.egg-info "$root"/*.egg-info
wheel=$(ls "$out"/miravel_groom_io-*.whl)
/usr/bin/python3 -m venv --system-site-packages "$root/build/wheel-venv"
"$root/build/wheel-venv/bin/python" -m pip install --no-index --quiet "$wheel" >&2
(cd "$root/build" && "$root/build/wheel-venv/bin/python" - "$root" >&2 <<'PYTHON'
import json, pathlib, sys, tempfile
import miravel_groom_io
assert pathlib.Path(miravel_groom_io.__file__).is_relative_to(pathlib.Path(sys.prefix)), miravel_groom_io.__file__
groom = json.loads((pathlib.Path(sys.argv[1]) / "examples" / "groom.json").read_text())
with tempfile.TemporaryDirectory() as folder:
    miravel_groom_io.write(groom, pathlib.Path(folder) / "example.abc")
    back = miravel_groom_io.read(pathlib.Path(folder) / "example.abc")
assert len(back["counts"]) == len(groom["counts"])
print("wheel converts both ways:", miravel_groom_io.banner)
PYTHON
)
echo "$wheel"
