#!/usr/bin/env bash
# The arm64 build (the phones' processor), tested under emulation:
#  - installs the cross toolchain, qemu and the arm64 libraries (once);
#  - builds the asset generator for this machine (the native build in build/);
#  - cross-builds everything else into build-arm64/ and runs every test there
#    under qemu-aarch64, each with a time limit;
#  - checks that a seed plays the same game on both processors: autoplay
#    reports byte for byte, and a screenshot of a late frame; then the long
#    runs of scripts/cross-check.sh.
#
# FW_JOBS sets the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${FW_JOBS:-$(nproc 2>/dev/null || echo 2)}
toolchain=cmake/aarch64-linux-gnu.cmake
native=build
cross=build-arm64
# qemu is about 25 times slower than native on physics; a test stuck past this
# is killed outright (SDL catches the polite signals).
test_timeout=300

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

step "packages"
bash scripts/install-deps.sh --arm64

step "native build: asset generator and the reference programs"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target fw_assetgen fw_autoplay fourwalls fw_maths_digest
assetgen=$root/$native/tools/fw_assetgen
[ -x "$assetgen" ] || { echo "no native asset generator at $assetgen" >&2; exit 1; }

step "cross build"
cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$root/$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DFW_HOST_ASSETGEN="$assetgen" >/dev/null
cmake --build "$cross" -j "$jobs"
if ! readelf -h "$cross/app/fourwalls" | grep -q "Machine: *AArch64"; then
  echo "$cross/app/fourwalls is not an arm64 program" >&2
  exit 1
fi

step "every test under qemu-aarch64"
ctest --test-dir "$cross" -j "$jobs" --timeout "$test_timeout" --output-on-failure

step "the same game on both processors"
out=$cross/identity
rm -rf "$out"
mkdir -p "$out"
qemu=(timeout -s KILL 900 qemu-aarch64 -L /)

# Autoplay: about fifty games on two profiles, both modes.
autoplay_runs=("phone 21 alternate 25" "small 5 normal 25")
# A seeded game on `small`, headless, photographed 25 seconds in.
shot_frame=1500
shot_args=(--headless --profile small --seed 21 --autoplay --start normal
           --frames "$shot_frame" --screenshot "$shot_frame")

pids=()
for run in "${autoplay_runs[@]}"; do
  read -r profile seed mode games <<<"$run"
  args=(--profile "$profile" --seed "$seed" --mode "$mode" --games "$games")
  "$native/tools/headless/fw_autoplay" "${args[@]}" >"$out/autoplay-$profile.x86_64.txt"
  "${qemu[@]}" "$cross/tools/headless/fw_autoplay" "${args[@]}" >"$out/autoplay-$profile.arm64.txt" &
  pids+=($!)
done
"$native/app/fourwalls" "${shot_args[@]}" --screenshot-pattern "$out/shot.x86_64.%ld.png" \
    --store "$out/x86_64.db" --assets "$native/assets" >/dev/null
"${qemu[@]}" "$cross/app/fourwalls" "${shot_args[@]}" --screenshot-pattern "$out/shot.arm64.%ld.png" \
    --store "$out/arm64.db" --assets "$cross/assets" >/dev/null &
pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for run in "${autoplay_runs[@]}"; do
  read -r profile _ <<<"$run"
  a=$out/autoplay-$profile.x86_64.txt b=$out/autoplay-$profile.arm64.txt
  if ! grep -q '^game ' "$a"; then
    echo "autoplay on $profile reported no game" >&2
    failed=1
  elif cmp -s "$a" "$b"; then
    echo "autoplay on $profile: $(grep -c '^game ' "$a") games, identical reports"
  else
    echo "autoplay on $profile: the reports differ" >&2
    diff "$a" "$b" | head -n 20 >&2 || true
    failed=1
  fi
done
shot_a=$out/shot.x86_64.$shot_frame.png shot_b=$out/shot.arm64.$shot_frame.png
if [ -s "$shot_a" ] && cmp -s "$shot_a" "$shot_b"; then
  echo "screenshot of frame $shot_frame on small: identical"
else
  echo "screenshot of frame $shot_frame: the two differ (or one is missing), see $out" >&2
  failed=1
fi
step "long runs: the same games on both processors"
bash scripts/cross-check.sh arm64 || failed=1
[ "$failed" -eq 0 ] || exit 1
printf '\narm64: build, tests and identity checks passed in %ds\n' "$SECONDS"
