#!/usr/bin/env bash
# Installs what is missing, builds Release for Linux and for Windows, and writes the Debian
# packages (the program, and the Python module) and the Windows zip into build/packages
# (PACKAGE_DIR names another folder), whose path it prints as its last line. lintian checks the
# Debian packages; an error fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PACKAGE_DIR:-$root/build/packages}
umask 022  # files in the packages are 0644, folders and the program 0755

# dpkg-dev: dpkg-shlibdeps and dpkg-buildflags; file: CPack's test for programs to scan.
"$root/scripts/install-deps.sh" dpkg-dev file lintian

# Debian's hardening flags: fortified functions, stack protector, relocations read-only
# and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxx_flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
linker_flags=$(dpkg-buildflags --get LDFLAGS)
# The module goes where Debian's own Python modules are.
linux_dir=$(BUILD_TYPE=Release BUILD_DIR="$root/build/package-linux" "$root/scripts/build.sh" \
  -DMIRAVEL_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$linker_flags" -DMIRAVEL_PYTHON_INSTALL_DIR=lib/python3/dist-packages | tail -n 1)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$linux_dir/CPackConfig.cmake")
mkdir -p "$out"

make_debs() {
  rm -rf "$linux_dir/cpack"
  cpack --config "$linux_dir/CPackConfig.cmake" -B "$linux_dir/cpack" >/dev/null
  local deb
  for deb in "$linux_dir"/cpack/*.deb; do
    cp "$deb" "$out/"
    deb="$out/$(basename "$deb")"
    echo "lintian $(basename "$deb"):" >&2
    lintian --fail-on error "$deb" >&2 || { echo "package.sh: lintian reports errors" >&2; exit 1; }
  done
}

# The program built for Windows by scripts/build-windows.sh, with the licence, the README
# and the example groom, in one folder named like the zip.
make_zip() {
  local build_windows=$root/scripts/build-windows.sh
  if [ ! -x "$build_windows" ]; then
    echo "package.sh: $build_windows is missing, so the Windows zip cannot be made" >&2
    exit 1
  fi
  local exe_dir
  exe_dir=$(BUILD_DIR="$root/build/package-windows/build" "$build_windows" | tail -n 1) ||
    { echo "package.sh: the Windows build failed" >&2; exit 1; }
  if [ ! -f "$exe_dir/miravel_groom_io.exe" ]; then
    echo "package.sh: no miravel_groom_io.exe in $exe_dir" >&2
    exit 1
  fi
  local name=miravel-groom-io-$version-windows-x86_64
  local stage=$root/build/package-windows/$name
  rm -rf "$stage" && mkdir -p "$stage/examples"
  cp "$exe_dir/miravel_groom_io.exe" "$root/LICENSE" "$root/README.md" "$stage/"
  # Symbols are of no use to a user; MinGW-w64's strip halves the program.
  if command -v x86_64-w64-mingw32-strip >/dev/null; then x86_64-w64-mingw32-strip "$stage/miravel_groom_io.exe"; fi
  # Runtime libraries, if the Windows build links any dynamically.
  find "$exe_dir" -maxdepth 1 -name '*.dll' -exec cp {} "$stage/" \;
  cp "$root/examples/groom.json" "$stage/examples/"
  rm -f "$out/$name.zip"
  (cd "$stage/.." && cmake -E tar cf "$out/$name.zip" --format=zip "$name")
}

make_debs
make_zip
echo "$out"
