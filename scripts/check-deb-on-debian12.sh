#!/usr/bin/env bash
# Installs the Debian packages with apt on a fresh Debian 12 made by debootstrap, converts the
# example groom both ways there with the program and, when the Python module's package is
# among them, with Debian's Python, and removes the packages again. Needs root.
#   scripts/check-deb-on-debian12.sh [DEB...]    default: the ones scripts/package.sh wrote
# The untouched Debian 12 is kept in build/debian12/pristine and copied for every check. The
# Debian mirror is the one this machine's apt sources name (the archive of a main suite, not
# of its -updates or -security companions); MIRROR names another one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# == 0)); then
  set -- "$root"/build/packages/miravel-groom-io_*.deb
  python_deb=("$root"/build/packages/python3-miravel-groom-io_*.deb)
  [ -f "${python_deb[0]}" ] && set -- "$@" "${python_deb[0]}"
fi
mirror=${MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
  awk '$2 !~ /-/ { print $1; exit }')}
if [ -z "$mirror" ]; then
  echo "no Debian archive in this machine's apt sources; set MIRROR" >&2
  exit 1
fi
cache=$root/build/debian12
"$root/scripts/install-deps.sh" debootstrap

if [ ! -f "$cache/pristine/etc/debian_version" ]; then
  rm -rf "$cache/pristine"
  debootstrap --variant=minbase bookworm "$cache/pristine" "$mirror" >&2
fi
system=$cache/run
rm -rf "$system"
cp -a "$cache/pristine" "$system"
mount -t proc proc "$system/proc"
mkdir -p "$system/dev/pts"
mount -t devpts -o newinstance devpts "$system/dev/pts"  # dpkg logs through a terminal
trap 'umount "$system/dev/pts" "$system/proc"; rm -rf "$system"' EXIT
cp /etc/resolv.conf "$system/etc/resolv.conf"
names=()
for deb in "$@"; do
  cp "$deb" "$system/tmp/"
  names+=("$(basename "$deb")")
done

chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
  bash -euo pipefail -c '
    apt-get update -qq
    apt-get install -y -qq "${@/#//tmp/}" >/dev/null
    cd /tmp
    miravel_groom_io --version
    miravel_groom_io write /usr/share/doc/miravel-groom-io/examples/groom.json groom.abc
    miravel_groom_io read groom.abc groom.json
    echo "wrote $(stat -c %s groom.abc) bytes of Alembic and $(stat -c %s groom.json) bytes of JSON"
    test -f /usr/share/man/man1/miravel_groom_io.1.gz
    packages=(miravel-groom-io)
    if dpkg -s python3-miravel-groom-io >/dev/null 2>&1; then
      /usr/bin/python3 -c "import miravel_groom_io; print(miravel_groom_io.banner)"
      /usr/bin/python3 /usr/share/doc/python3-miravel-groom-io/examples/groom_from_numpy.py /tmp
      packages+=(python3-miravel-groom-io)
    fi
    apt-get purge -y -qq "${packages[@]}" >/dev/null
    ! test -e /usr/bin/miravel_groom_io
    echo "installed ${packages[*]}, converted both ways and removed on Debian $(cat /etc/debian_version)"
  ' check "${names[@]}"
