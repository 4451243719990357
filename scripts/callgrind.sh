#!/usr/bin/env bash
# Instructions per frame under callgrind, which is stable on a noisy machine.
# Runs the autoplayed game headless (fw_frames) twice, with N and 2N frames
# after the same warm-up, and divides the difference by N, so start-up and
# warm-up cancel out. Also counts Game::tick alone (callgrind toggle-collect).
#
#   bash scripts/callgrind.sh [--profile phone] [--mode extreme] [--frames 600] [--render]
set -euo pipefail
cd "$(dirname "$0")/.."
profile=phone
mode=extreme
frames=600
render=
while [ $# -gt 0 ]; do
  case "$1" in
    --profile) profile="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --render) render=--render; shift ;;
    *) echo "usage: $0 [--profile NAME] [--mode normal|extreme] [--frames N] [--render]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target fw_frames
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total() {  # instructions collected in a callgrind output file
  awk '/^totals:/ { print $2; exit }' "$1"
}
run() {  # $1: frames, $2: output file, rest: extra valgrind options
  local n=$1 file=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$file" "$@" \
    build-bench/bench/fw_frames --profile "$profile" --mode "$mode" --frames "$n" --warm 300 $render >/dev/null 2>&1
}

run "$frames" "$work/a.out"
run $((frames * 2)) "$work/b.out"
a=$(total "$work/a.out")
b=$(total "$work/b.out")
per_frame=$(( (b - a) / frames ))

run "$frames" "$work/tick.out" --collect-atstart=no --toggle-collect='Game::tick(float)'
tick=$(( $(total "$work/tick.out") / (frames + 300 + 151) ))

echo "profile $profile, $mode mode${render:+, rendered}: $per_frame instructions per frame" \
     "(whole frame loop, autoplay included); Game::tick alone $tick instructions per call"
