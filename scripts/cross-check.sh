#!/usr/bin/env bash
# Long seeded runs compared between x86-64 and another target, once both are
# built (scripts/test-arm64.sh and scripts/test-web.sh each call this):
#
#   scripts/cross-check.sh arm64|node
#
#  - the maths functions' results over a fixed sweep (fw_maths_digest);
#  - autoplay through the screens on tablet-xl and qhd, normal and extreme
#    games alternating (FW_CROSS_GAMES of them on each, default 200):
#    byte-identical reports, and screenshots of frames 9000 and 300000;
#  - classic games played to 1000 points on both profiles (FW_CROSS_CLASSIC
#    games each, default 3): the reports, and a screenshot of frame 9000 with
#    the bold score;
#  - replays recorded natively (a few games on small and phone), played back
#    on the target: the same score, frames and last picture.
# Two builds that round one operation differently part their games within a
# few thousand frames; these runs play about two million. Screenshots are
# compared pixel by pixel (the PNG encoders may differ).
#
# The builds are read from build/ (native), build-arm64/ and build-web/ under
# FW_CROSS_BUILDS (default: this checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts=$PWD/scripts
builds=${FW_CROSS_BUILDS:-$PWD}
games=${FW_CROSS_GAMES:-200}
classic=${FW_CROSS_CLASSIC:-3}

# A run far longer than these take (about 6 minutes under qemu on two cores)
# is stuck, and killed outright (SDL catches the polite signals).
limit=(timeout -s KILL 2400)
native=$builds/build
case "${1:-}" in
  arm64)
    dir=$builds/build-arm64
    run=("${limit[@]}" qemu-aarch64 -L /)
    runner=("${run[@]}" "$dir/app/fourwalls")
    digest=("${run[@]}" "$dir/maths/fw_maths_digest")
    ;;
  node)
    dir=$builds/build-web
    # node's fetch cannot read a local file; emscripten's loader then reads
    # the wasm from disk instead.
    run=("${limit[@]}" node --no-experimental-fetch)
    runner=("${run[@]}" "$dir/node/fourwalls_node.js")
    digest=("${run[@]}" "$dir/maths/fw_maths_digest.js")
    ;;
  *)
    echo "usage: $0 arm64|node" >&2
    exit 2
    ;;
esac
target=$1
out=$dir/cross-check
rm -rf "$out"
mkdir -p "$out"
start=$SECONDS

# name | runner options | frames to photograph
cases=(
  "autoplay-tablet-xl|--profile tablet-xl --seed 1 --autoplay --autoplay-mode alternate --games $games|9000,300000"
  "autoplay-qhd|--profile qhd --seed 2 --autoplay --autoplay-mode alternate --games $games|9000,300000"
  "classic-tablet-xl|--profile tablet-xl --seed 3 --autoplay --autoplay-mode classic --max-bounces 1000 --games $classic|9000"
  "classic-qhd|--profile qhd --seed 4 --autoplay --autoplay-mode classic --max-bounces 1000 --games $classic|9000"
)

# Every target run in the background at once, the native ones meanwhile.
failed=0
pids=()
"${digest[@]}" >"$out/digest.$target.txt" &
pids+=($!)
for c in "${cases[@]}"; do
  IFS='|' read -r name options shots <<<"$c"
  read -ra args <<<"$options"
  "${runner[@]}" --headless "${args[@]}" --report "$out/$name.$target.txt" --screenshot "$shots" \
    --screenshot-pattern "$out/$name.$target.%ld.png" --store "$out/$name.$target.db" --assets "$dir/assets" \
    >/dev/null 2>"$out/$name.$target.log" &
  pids+=($!)
done
# A run that fails leaves its files short or missing: the comparisons say so.
"$native/maths/fw_maths_digest" >"$out/digest.x86_64.txt" || failed=1
for c in "${cases[@]}"; do
  IFS='|' read -r name options shots <<<"$c"
  read -ra args <<<"$options"
  "$native/app/fourwalls" --headless "${args[@]}" --report "$out/$name.x86_64.txt" --screenshot "$shots" \
    --screenshot-pattern "$out/$name.x86_64.%ld.png" --store "$out/$name.x86_64.db" --assets "$native/assets" \
    >/dev/null 2>"$out/$name.x86_64.log" || failed=1
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || echo "a run failed (see $out)" >&2

# Where two reports first part: the game on the first line that differs.
first_difference() {
  { diff "$1" "$2" || true; } | sed -n 's/^< \(game [0-9]*\).*/\1/p' | sed -n 1p
}

a=$out/digest.x86_64.txt b=$out/digest.$target.txt
if [ -s "$a" ] && cmp -s "$a" "$b"; then
  echo "maths digest: $(wc -l <"$a") functions, identical"
else
  echo "maths digest: x86-64 and $target differ (or one is missing):" >&2
  diff "$a" "$b" >&2 || true
  failed=1
fi
for c in "${cases[@]}"; do
  IFS='|' read -r name _ shots <<<"$c"
  a=$out/$name.x86_64.txt b=$out/$name.$target.txt
  played=$(grep -c '^game ' "$a" || true)
  if [ "$played" -eq 0 ]; then
    echo "$name: the x86-64 run reported no game" >&2
    failed=1
  elif cmp -s "$a" "$b"; then
    echo "$name: $played games, identical reports"
  else
    where=$(first_difference "$a" "$b")
    echo "$name: $played games, the reports differ (first at ${where:-the summary})" >&2
    failed=1
  fi
  for frame in ${shots//,/ }; do
    a=$out/$name.x86_64.$frame.png b=$out/$name.$target.$frame.png
    if [ -s "$a" ] && { cmp -s "$a" "$b" || python3 "$scripts/web-check.py" same-pixels "$a" "$b" >/dev/null 2>&1; }; then
      echo "$name: frame $frame identical"
    else
      echo "$name: frame $frame differs (or one is missing)" >&2
      failed=1
    fi
  done
done
# Replays recorded natively play back on the target to the same score, frame
# count and last picture: a few seeded games on small and phone, both modes.
replay_checks() {
  local profile seed rec f name
  for profile in small phone; do
    seed=$([ "$profile" = small ] && echo 7 || echo 8)
    rec=$out/replays-$profile
    mkdir -p "$rec"
    "$native/app/fourwalls" --headless --profile "$profile" --seed "$seed" --autoplay --autoplay-mode alternate \
      --games 4 --record "$rec" --assets "$native/assets" >/dev/null 2>"$rec/record.log" || failed=1
    for f in "$rec"/replay-*.txt; do
      [ -e "$f" ] || { echo "replays $profile: none recorded" >&2; failed=1; continue; }
      name=$(basename "$f" .txt)
      "$native/app/fourwalls" --headless --replay "$f" --final-shot "$rec/$name.x86_64.png" \
        --assets "$native/assets" >"$rec/$name.x86_64.out" 2>/dev/null || failed=1
      "${runner[@]}" --headless --replay "$f" --final-shot "$rec/$name.$target.png" \
        --assets "$dir/assets" >"$rec/$name.$target.out" 2>/dev/null || failed=1
      if [ -s "$rec/$name.x86_64.out" ] && cmp -s "$rec/$name.x86_64.out" "$rec/$name.$target.out" &&
        python3 "$scripts/web-check.py" same-pixels "$rec/$name.x86_64.png" "$rec/$name.$target.png" >/dev/null 2>&1; then
        echo "replay $profile/$name: $(cat "$rec/$name.x86_64.out"), same last frame"
      else
        echo "replay $profile/$name: x86-64 and $target differ (see $rec)" >&2
        failed=1
      fi
    done
  done
}
replay_checks

if [ "$failed" -ne 0 ]; then
  echo "cross-check $target: x86-64 and $target part (files in $out)" >&2
  exit 1
fi
printf 'cross-check %s: every case identical to x86-64 (%ds)\n' "$target" $((SECONDS - start))
