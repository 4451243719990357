#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the runner
# (see the README), for example: bash scripts/play.sh --profile phone-hd
#
# Without a display (a server, a container) there is no window to open: the game
# plays itself for a minute on a virtual display instead, writing a screenshot
# every three seconds and a contact sheet of them into a folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target fourwalls >/dev/null
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/fourwalls "$@"
fi

seconds=60
every=3
out="build/play/$(date +%Y%m%d-%H%M%S)"
frames=$((seconds * 60))
shots=$(seq -s, $((every * 60)) $((every * 60)) "$frames")
echo "play.sh: no display; the game plays itself for ${seconds} s on a virtual display, a screenshot every ${every} s into $out"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" build/app/fourwalls --autoplay --frames "$frames" \
  --screenshot "$shots" --screenshot-pattern "$out/shot-%05ld.png" --contact-sheet "$out/sheet.png" \
  --store "$out/progress.db" "$@" 2>"$out/run.log"
echo "play.sh: $(ls "$out"/shot-*.png | wc -l) screenshots and the contact sheet $out/sheet.png"
