#!/usr/bin/env bash
# Instructions per frame under callgrind, which is stable on a noisy machine.
# Runs the autoplayed game headless (fw_frames) twice, with N and 2N frames
# after the same warm-up, and divides the difference by N, so start-up and
# warm-up cancel out. Also counts Game::tick alone (callgrind toggle-collect).
#
#   bash scripts/callgrind.sh [--profile phone] [--mode extreme] [--frames 600] [--render]
#   bash scripts/callgrind.sh --draw [--profile phone-hd] [--mode extreme] [--white-ball] [--repeat 10]
#   bash scripts/callgrind.sh --draw --profile tablet-xl --background 1 | --screen title|consent
#   bash scripts/callgrind.sh --startup [--profile phone]
#   --colour-assist (either form) plays with the colour assist's shapes on.
#   --no-record plays without recording the games (recording's cost is the
#   difference).
#
# --background N plays with background picture N selected; --screen draws a
# screen of the menus instead of play (the title, or the consent dialog).
#
# With --startup it counts start-up to the first frame drawn (`fw_frames
# --first-frame`: the game started as the runner starts it, with the menus, on
# a fresh store, and its first frame rasterised) against its floor,
# bench/startup_floor_main.cpp: the same libraries started the same way plus
# decoding exactly the pictures that frame draws.
#
# With --draw it counts the drawing of one frame alone instead: the draw list
# of one moment of play is captured and drawn --repeat more times by the
# game's backend, by the floor (the cheapest SDL calls for that picture), by
# the picture floor (the floor with every large picture drawn at another size
# than its own already at that size: an opaque copy for a full-screen one) and
# by a plain per-batch loop (bench/RefSdlLoop.h), each counted as the
# difference between N and 2N draws.
set -euo pipefail
cd "$(dirname "$0")/.."
profile=phone
mode=extreme
frames=600
render=
draw=
white=
assist=
repeat=10
background=
screen=
startup=
norecord=
while [ $# -gt 0 ]; do
  case "$1" in
    --draw) draw=1; shift ;;
    --white-ball) white=--white-ball; shift ;;
    --colour-assist) assist=--colour-assist; shift ;;
    --repeat) repeat="$2"; shift 2 ;;
    --profile) profile="$2"; shift 2 ;;
    --mode) mode="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --render) render=--render; shift ;;
    --no-record) norecord=--no-record; shift ;;
    --background) background="--background $2"; shift 2 ;;
    --screen) screen="--screen $2"; shift 2 ;;
    --startup) startup=1; shift ;;
    *) echo "usage: $0 [--profile NAME] [--mode normal|extreme] [--frames N] [--render] [--colour-assist] [--no-record] | --draw [--white-ball] [--colour-assist] [--background N | --screen title|consent] [--repeat N] | --startup" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target fw_frames fw_startup_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total() {  # instructions collected in a callgrind output file
  awk '/^totals:/ { print $2; exit }' "$1"
}
run() {  # $1: frames, $2: output file, rest: extra valgrind options
  local n=$1 file=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file="$file" "$@" \
    build-bench/bench/fw_frames --profile "$profile" --mode "$mode" --frames "$n" --warm 300 $render $assist $norecord >/dev/null 2>&1
}

if [ -n "$startup" ]; then
  mapfile -t first < <(build-bench/bench/fw_frames --profile "$profile" --first-frame-pictures 2>/dev/null)
  read -r width height <<<"${first[0]}"
  pictures=("${first[@]:1}")
  valgrind --tool=callgrind --callgrind-out-file="$work/game.out" \
    build-bench/bench/fw_frames --profile "$profile" --first-frame >/dev/null 2>&1
  valgrind --tool=callgrind --callgrind-out-file="$work/floor.out" \
    build-bench/bench/fw_startup_floor "$width" "$height" "${pictures[@]}" >/dev/null 2>&1
  g=$(total "$work/game.out")
  f=$(total "$work/floor.out")
  echo "profile $profile: start-up to the first frame $g instructions; floor $f (SDL and its companions started," \
       "${#pictures[@]} picture(s) decoded: ${pictures[*]##*/}); game / floor" \
       "$(awk -v g="$g" -v f="$f" 'BEGIN { printf "%.2f", g / f }')"
  exit 0
fi

if [ -n "$draw" ]; then
  count() {  # $1: game|floor|per-batch, $2: draws; prints the total
    valgrind --tool=callgrind --callgrind-out-file="$work/$1-$2.out" \
      build-bench/bench/fw_frames --profile "$profile" --mode "$mode" --frames 60 --warm 300 $white $assist \
      $background $screen --draw "$1" --repeat "$2" >/dev/null 2>&1
    total "$work/$1-$2.out"
  }
  declare -A per
  for kind in game floor picture-floor per-batch; do
    a=$(count "$kind" "$repeat")
    b=$(count "$kind" $((repeat * 2)))
    per[$kind]=$(( (b - a) / repeat ))
  done
  what="$mode mode"
  [ -z "$screen" ] || what="the ${screen#--screen } screen"
  echo "profile $profile, $what${white:+, white ball}${assist:+, colour assist}${background:+, background ${background#--background }}: instructions to draw one captured frame:" \
       "game ${per[game]}, floor ${per[floor]}, picture floor ${per[picture-floor]}, per-batch loop ${per[per-batch]};" \
       "game / floor $(awk -v g="${per[game]}" -v f="${per[floor]}" 'BEGIN { printf "%.3f", g / f }')," \
       "game / picture floor $(awk -v g="${per[game]}" -v f="${per[picture-floor]}" 'BEGIN { printf "%.3f", g / f }')," \
       "game / per-batch $(awk -v g="${per[game]}" -v f="${per[per-batch]}" 'BEGIN { printf "%.3f", g / f }')"
  exit 0
fi

run "$frames" "$work/a.out"
run $((frames * 2)) "$work/b.out"
a=$(total "$work/a.out")
b=$(total "$work/b.out")
per_frame=$(( (b - a) / frames ))

run "$frames" "$work/tick.out" --collect-atstart=no --toggle-collect='Game::tick(float)'
tick=$(( $(total "$work/tick.out") / (frames + 300 + 151) ))

echo "profile $profile, $mode mode${render:+, rendered}${assist:+, colour assist}${norecord:+, not recorded}: $per_frame instructions per frame" \
     "(whole frame loop, autoplay included); Game::tick alone $tick instructions per call"
