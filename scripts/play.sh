#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Arguments go to the runner
# (see the README), for example: bash scripts/play.sh --profile phone-hd
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target fourwalls
# Without a display (a server, a container) the window opens on a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/app/fourwalls "$@"
fi
exec build/app/fourwalls "$@"
