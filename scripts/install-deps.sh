#!/usr/bin/env bash
# Installs the Debian packages the game, its asset generator and its tests need.
# Idempotent: prints nothing and touches nothing when every package is present.
#
#   --arm64   also the arm64 cross toolchain, qemu and the arm64 development
#             packages the cross build links (used by scripts/test-arm64.sh;
#             the native commands never install them)
#   --web     also emscripten, Chromium and its driver-free headless shell
#             (used by scripts/web.sh and scripts/test-web.sh)
set -euo pipefail

arm64=0
web=0
for arg in "$@"; do
  case "$arg" in
    --arm64) arm64=1 ;;
    --web) web=1 ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  dpkg-dev patch  # Box2D: its Debian source unpacked, and box2d/maths.patch
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev libsqlite3-dev
  libcairo2-dev lame fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  sqlite3
)

# Box2D is built with the game from Debian's source package on every target
# (box2d/CMakeLists.txt), so no libbox2d-dev is among these.
# libsdl2-mixer-dev:arm64 only resolves when libjack-jackd2-dev:arm64 is named
# on the same command line; apt otherwise reports held broken packages.
arm64_packages=(
  crossbuild-essential-arm64 qemu-user dpkg-dev
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64
  libsdl2-mixer-dev:arm64 libjack-jackd2-dev:arm64
  libpugixml-dev:arm64 libsqlite3-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
)

# emscripten compiles the game and its dependencies (built from Debian's
# source packages, hence dpkg-dev); Chromium runs the page in the web test;
# pyftsubset (fonttools) cuts the fonts and brotli compresses the site.
web_packages=(emscripten dpkg-dev patch tcl chromium fonttools brotli optipng)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

need_update=0
if [ "$arm64" -eq 1 ]; then
  packages+=("${arm64_packages[@]}")
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
    need_update=1
  fi
fi

[ "$web" -eq 1 ] && packages+=("${web_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ "$need_update" -eq 0 ] && exit 0

"${sudo_cmd[@]}" apt-get update -qq
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
