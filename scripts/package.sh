#!/usr/bin/env bash
# Installs what is missing, builds Release for Linux and for Windows, and writes the Debian
# packages (the program, and the Python module with the Blender add-on), the Blender add-on's
# zip and the Windows zip into build/packages (PACKAGE_DIR names another folder), whose path it
# prints as its last line. lintian checks the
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

addon=io_scene_groom

# The add-on's files into the folder $1/io_scene_groom, which the zips carry at their top, as
# Blender's Preferences > Add-ons > Install wants.
stage_addon() {
  rm -rf "$1/$addon" && mkdir -p "$1/$addon"
  cp "$root/src/blender_addon/$addon"/*.py "$root/LICENSE" "$1/$addon/"
}

zip_folder() {  # zip_folder PARENT FOLDER ZIP
  rm -f "$3"
  (cd "$1" && cmake -E tar cf "$3" --format=zip "$2")
}

make_addon_zip() {
  local stage=$root/build/package-addon
  stage_addon "$stage"
  zip_folder "$stage" "$addon" "$out/miravel-groom-io-blender-addon-$version.zip"
}

# The program built for Windows by scripts/build-windows.sh, inside the Blender add-on's folder
# (where the add-on looks for it when Blender's Python cannot load the module), with the
# README and the example groom: one zip that Blender installs as an add-on, and whose folder
# serves on PATH.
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
  stage_addon "$root/build/package-windows"
  local stage=$root/build/package-windows/$addon
  mkdir -p "$stage/examples"
  cp "$exe_dir/miravel_groom_io.exe" "$root/README.md" "$stage/"
  # Symbols are of no use to a user; MinGW-w64's strip halves the program.
  if command -v x86_64-w64-mingw32-strip >/dev/null; then x86_64-w64-mingw32-strip "$stage/miravel_groom_io.exe"; fi
  # Runtime libraries, if the Windows build links any dynamically.
  find "$exe_dir" -maxdepth 1 -name '*.dll' -exec cp {} "$stage/" \;
  cp "$root/examples/groom.json" "$stage/examples/"
  zip_folder "$stage/.." "$addon" "$out/$name.zip"
}

make_debs
make_addon_zip
make_zip
echo "$out"
