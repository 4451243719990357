#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's own source packages
# (the same releases as the build machine's -dev packages) with emscripten, and
# prints the install prefix (lib/, include/, lib/pkgconfig, lib/cmake).
#
#   scripts/build-web-deps.sh
#
# SDL2, SDL2_image (PNG through its bundled stb_image), FreeType, SDL2_ttf,
# SDL2_mixer (WAV and MP3 through its bundled dr_mp3), pugixml and SQLite, all
# static; Box2D is built with the game itself (box2d/CMakeLists.txt).
# emscripten's own ports are not used: they download their sources while
# building. Two patches (web/patches) make the portable code
# that the web build runs draw the same pixels as the x86-64 and arm64 code
# the machine's own libraries run. Built once into
# ${XDG_CACHE_HOME:-~/.cache}/fourwalls/web/deps-KEY and reused while the
# versions, the flags and this script stay the same.
set -euo pipefail
cd "$(dirname "$0")/.."

# emscripten's JavaScript tools need its node modules (Debian's acorn and
# friends), which a node from outside Debian does not look for by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
command -v emcmake >/dev/null || { echo "build-web-deps.sh: emscripten is not installed (scripts/install-deps.sh --web)" >&2; exit 1; }

# The binary package whose source release is built, per source package.
deps=(libsdl2:libsdl2-dev freetype:libfreetype-dev libsdl2-image:libsdl2-image-dev
      libsdl2-ttf:libsdl2-ttf-dev libsdl2-mixer:libsdl2-mixer-dev
      pugixml:libpugixml-dev sqlite3:libsqlite3-dev)
declare -A version
for d in "${deps[@]}"; do
  src=${d%%:*} bin=${d#*:}
  v=$(dpkg-query -W -f='${source:Version}\n' "$bin" 2>/dev/null | head -n 1 || true)
  [ -n "$v" ] || { echo "build-web-deps.sh: $bin is not installed (run scripts/install-deps.sh)" >&2; exit 1; }
  version[$src]=$v
done

flags="-O2 -ffp-contract=off"
patches=$PWD/web/patches
key=$( { for d in "${deps[@]}"; do echo "${d%%:*} ${version[${d%%:*}]}"; done; echo "$flags"; emcc --version | head -n 1; cat "$0" "$patches"/*.patch; } |
       sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/fourwalls/web
prefix=$cache/deps-$key
if [ -e "$prefix/.built" ]; then echo "$prefix"; exit 0; fi
mkdir -p "$cache"
exec 9>"$cache/deps.lock"
flock 9
if [ -e "$prefix/.built" ]; then echo "$prefix"; exit 0; fi

jobs=${FW_JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$cache/deps-build
rm -rf "$work" "$prefix"
mkdir -p "$work"

source_of() { bash scripts/fetch-debian-source.sh "$1" "${version[$1]}"; }

# A package's source with its patches from web/patches (PACKAGE-*.patch)
# applied, in a copy: the unpacked source in the cache stays as Debian ships it.
patched_source_of() {
  local src copy p
  src=$(source_of "$1")
  copy=$work/src-$1
  rm -rf "$copy"
  cp -a "$src" "$copy"
  for p in "$patches/$1"-*.patch; do
    [ -e "$p" ] || continue
    patch -d "$copy" -p1 --quiet --forward <"$p" >&2 || { echo "build-web-deps.sh: $p does not apply" >&2; return 1; }
  done
  echo "$copy"
}

# One CMake project, configured for emscripten and installed into the prefix.
cmake_dep() {
  local name=$1 src=$2
  shift 2
  echo "Building $name for the web" >&2
  emcmake cmake -S "$src" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; return 1; }
  { cmake --build "$work/$name" -j "$jobs" && cmake --install "$work/$name"; } >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; return 1; }
}

{
  cmake_dep sdl2 "$(patched_source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_dep freetype "$(patched_source_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake_dep sdl2_image "$(source_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
  cmake_dep sdl2_ttf "$(source_of libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  cmake_dep sdl2_mixer "$(source_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
  cmake_dep pugixml "$(source_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF

  # The companions install a pkg-config file only when built shared; the
  # game's build finds them through these.
  for lib in SDL2_image:libsdl2-image SDL2_ttf:libsdl2-ttf SDL2_mixer:libsdl2-mixer; do
    name=${lib%%:*} v=${version[${lib#*:}]}
    extra=
    [ "$name" = SDL2_ttf ] && extra=" freetype2"
    cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for the web
Version: ${v%%+*}
Requires: sdl2$extra
Libs: -L\${libdir} -l$name
Cflags: -I\${includedir}/SDL2
EOF
  done

  # SQLite's source tree makes its one-file amalgamation with host tools (tclsh
  # among them); that file is then compiled for the web.
  echo "Building sqlite for the web" >&2
  sqlite_src=$(source_of sqlite3)
  mkdir -p "$work/sqlite-host"
  (cd "$work/sqlite-host" && "$sqlite_src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null) \
    >"$work/sqlite.log" 2>&1 || { tail -n 40 "$work/sqlite.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite-host/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$work/sqlite-host/sqlite3.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: ${version[sqlite3]%%-*}
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
} >&2

rm -rf "$work"
touch "$prefix/.built"
echo "$prefix"
