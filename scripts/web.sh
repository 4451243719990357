#!/usr/bin/env bash
# The game in a browser: builds the WebAssembly page and serves it here.
#
#   scripts/web.sh [--build-only] [--port N]
#
#  - installs emscripten and Chromium (scripts/install-deps.sh --web, once);
#  - builds the asset generator natively (build/), since it runs at build time;
#  - builds the game's libraries for the web once, into the cache, from
#    Debian's source packages (scripts/build-web-deps.sh);
#  - builds the page with the project's CMake under emcmake into build-web/:
#    build-web/site holds everything a static host needs (the page, the
#    engine, a package per screen density, the picked backgrounds in later/,
#    the manifest and icons, the service worker, and their gzip and brotli
#    copies); build-web/node the
#    runner and the autoplay tool for node (scripts/test-web.sh);
#  - serves build-web/site on 127.0.0.1 (only this machine) and prints the
#    address, until interrupted.
#
# FW_JOBS sets the build parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${FW_JOBS:-$(nproc 2>/dev/null || echo 2)}
serve=1
port=8022
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac

# emscripten's JavaScript tools need Debian's node modules (see build-web-deps.sh).
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

step "packages"
bash scripts/install-deps.sh --web

step "native asset generator"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target fw_assetgen
assetgen=$root/build/tools/fw_assetgen

step "the libraries for the web (once, into the cache)"
deps=$(bash scripts/build-web-deps.sh)
echo "$deps"

step "the game for the web"
# pkg-config sees only the web libraries, never the machine's own.
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig PKG_CONFIG_PATH=
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" \
  -DFW_HOST_ASSETGEN="$assetgen" >/dev/null
cmake --build build-web -j "$jobs"
site=$root/build-web/site
ls -l "$site"

[ "$serve" -eq 1 ] || exit 0
step "serving"
exec python3 "$root/scripts/serve-web.py" "$site" "$port"
