#!/usr/bin/env bash
# Writes headless screenshots of every screen and moment (consent prompt,
# splash, title, tutorial, play on each background, pause, the power-downs
# that show, the dark hole, the pick-up, the white ball, extreme mode, the
# interstitial, the ball-lost burst, game over, the unlock screen, classic
# mode) on the small, phone, phone-hd and tablet-xl profiles, plus one contact
# sheet per profile with the file name under each frame, for review.
#
#   bash scripts/gallery.sh [--out DIR] [--profiles "small phone phone-hd tablet-xl"] [--colour-assist]
#
# --colour-assist takes every shot with the colour assist on (default folder
# build/gallery-assist).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/gallery
profiles="small phone phone-hd tablet-xl"
assist=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --profiles) profiles="$2"; shift 2 ;;
    --colour-assist) assist=(--colour-assist); [ "$out" = build/gallery ] && out=build/gallery-assist; shift ;;
    *) echo "usage: $0 [--out DIR] [--profiles \"NAME ...\"] [--colour-assist]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target fw_gallery
mkdir -p "$out"
for profile in $profiles; do
  build-bench/bench/fw_gallery --profile "$profile" --out "$out" "${assist[@]}"
done
echo "gallery in $out"
