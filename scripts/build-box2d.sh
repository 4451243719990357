#!/usr/bin/env bash
# Builds Box2D from Debian's own source package, the same release as the
# build machine's libbox2d-dev, for another target, and prints the folder of its
# CMake package (for -Dbox2d_DIR=...).
#
#   scripts/build-box2d.sh TOOLCHAIN_FILE NAME
#
# Built once into ${XDG_CACHE_HOME:-~/.cache}/fourwalls/box2d/NAME-VERSION and
# reused while the source version, the toolchain file and the flags stay the
# same. Floating-point contraction is off, as in the game's own code, so that
# a processor with fused multiply-add steps the world exactly as x86-64 does.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: $0 TOOLCHAIN_FILE NAME" >&2
  exit 2
fi
toolchain=$(realpath "$1")
name=$2

version=$(dpkg-query -W -f='${source:Version}' libbox2d-dev 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "build-box2d.sh: libbox2d-dev is not installed (run scripts/install-deps.sh)" >&2
  exit 1
fi

# Debian builds its library with -g -O2 and no NDEBUG (Box2D's own checks stay
# on); so does this, with contraction off.
flags="-g -O2 -ffp-contract=off"
key=$( { echo "$version $flags"; cat "$toolchain"; } | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/fourwalls/box2d
prefix=$cache/$name-$version-$key
package_dir=$prefix/lib/cmake/box2d
if [ -e "$prefix/.built" ]; then
  echo "$package_dir"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/$name.lock"
flock 9
if [ -e "$prefix/.built" ]; then
  echo "$package_dir"
  exit 0
fi

src=$(bash scripts/fetch-debian-source.sh box2d "$version")
work=$cache/$name-build
rm -rf "$work" "$prefix"
{
  echo "Building Box2D $version for $name"
  cmake -S "$src" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DBUILD_SHARED_LIBS=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
  cmake --build "$work" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
  cmake --install "$work" >/dev/null
} >&2
[ -e "$package_dir/box2dConfig.cmake" ] || { echo "build-box2d.sh: no box2dConfig.cmake in $package_dir" >&2; exit 1; }
rm -rf "$work"
touch "$prefix/.built"
echo "$package_dir"
