#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the runner
# (see the README), for example: bash scripts/play.sh --profile phone-hd
#
# Each step says what it does in one line, and the build shows its own progress,
# so a first build on a small machine does not pass for a hang.
#
# Without a display (a server, a container) there is no window to open: the game
# plays itself for a minute (or for --frames N) on a virtual display instead,
# writing a screenshot every three seconds and a contact sheet of them into a
# folder it names. --headless, --help and --version need no display and run as
# asked.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "play.sh: $*"; }

say "checking the Debian packages the game needs (installing what is missing can take a few minutes)"
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
say "configuring the build (cmake --preset default)"
cmake --preset default >/dev/null
say "building the game with $jobs jobs (a first build takes a few minutes on a small machine)"
cmake --build --preset default -j "$jobs" --target fourwalls

# What the arguments ask for: a run without a window, or a frame count.
windowless=0
frames=
previous=
for arg in "$@"; do
  case "$arg" in
    --headless | --help | -h | --version) windowless=1 ;;
    --frames=*) frames=${arg#--frames=} ;;
  esac
  [ "$previous" = --frames ] && frames=$arg
  previous=$arg
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ "$windowless" = 1 ]; then
  say "starting build/app/fourwalls $*"
  exec build/app/fourwalls "$@"
fi

every=3
out="build/play/$(date +%Y%m%d-%H%M%S)"
if [ -z "$frames" ]; then
  total=3600
  how_long="for 60 s"
elif [[ "$frames" =~ ^[1-9][0-9]{0,8}$ ]]; then
  total=$frames
  how_long="for $frames frames (--frames)"
else
  # Not a frame count: the runner says what is wrong with it, below.
  total=3600
  how_long="for 60 s"
fi
shots=$(seq -s, $((every * 60)) $((every * 60)) "$total")
[ -n "$shots" ] || shots=$total  # shorter than one interval: its last frame
say "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset): the game plays itself" \
  "$how_long on a virtual display instead, a screenshot every ${every} s into $out (its log in $out/run.log)"
mkdir -p "$out"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" build/app/fourwalls --autoplay --frames "$total" \
  --screenshot "$shots" --screenshot-pattern "$out/shot-%05ld.png" --contact-sheet "$out/sheet.png" \
  --store "$out/progress.db" "$@" 2>"$out/run.log" || status=$?
if [ "$status" -ne 0 ]; then
  # The runner's own words, on the terminal and not only in the log.
  said=$(grep '^fourwalls: ' "$out/run.log" | tail -n 1 || true)
  say "the game stopped with exit status $status: ${said:-it said nothing (see $out/run.log)}" >&2
  exit "$status"
fi
shopt -s nullglob
taken=("$out"/shot-*.png)
why="after $total frames"
[ -n "$frames" ] && why="$why, as --frames asked"
sheet="no contact sheet"
[ -f "$out/sheet.png" ] && sheet="the contact sheet $out/sheet.png"
say "the game stopped $why: ${#taken[@]} screenshot$([ ${#taken[@]} -eq 1 ] || echo s) and $sheet"
