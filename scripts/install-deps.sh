#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# groff-base: the test that renders the manual page; strace: the tests that hold a run at one
# system call to widen a race window; python3-*, pybind11-dev: the Python module and its tests
# (python3-jsonschema: the groom document schema's test; python3-mypy: the type check of the
# package's annotations; python3-build, -venv, -setuptools, -wheel, -pip: the wheel and the
# virtual environment it is tried in); blender: the add-on's tests; e2fsprogs, bindfs, fuse3:
# the commit's tests on a loop-mounted ext4, with the append-only flag, and through FUSE.
packages=(g++ cmake make rapidjson-dev libimath-dev libgtest-dev groff-base strace
  python3-dev pybind11-dev python3-numpy python3-pytest python3-jsonschema python3-mypy
  python3-build python3-venv python3-setuptools python3-wheel python3-pip blender
  e2fsprogs bindfs fuse3 "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
