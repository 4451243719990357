#!/usr/bin/env bash
# The long soak: autoplayed games in both modes, back to back in one process,
# for the given wall-clock time, through the real screens: the menus installed,
# dialogs, pauses and interstitials answered by taps, the unlock screen opened
# every third game to buy what the totals afford by its buttons. After every
# game it checks that the stored totals are what was banked minus what the
# questions charged, that nothing unlocked locks again and no upgrade level
# falls, that the best scores and game-over count add up, and that scenes,
# bodies, fixtures, nodes, textures and resident memory stay within what the
# warm-up needed; it prints those figures at the start, after the warm-up, at
# game 100 and at the end.
#
#   bash scripts/soak.sh --minutes 60 [--profile phone] [--seed 1] [--sanitized]
#
# --sanitized builds and runs it with AddressSanitizer and
# UndefinedBehaviorSanitizer (slower; resident memory is then not bounded).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=60
profile=phone
seed=1
sanitized=0
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --profile) profile="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --sanitized) sanitized=1; shift ;;
    *) echo "usage: $0 [--minutes N] [--profile NAME] [--seed N] [--sanitized]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j 4 --target fw_soak assets
binary=build/tools/headless/fw_soak
if [ "$sanitized" = 1 ]; then
  cmake -S . -B build/soak-sanitized -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON \
    -DFW_BUILD_BENCH=OFF -DFW_SOAK_EXTERNAL_ASSETS=ON >/dev/null
  cmake --build build/soak-sanitized -j 4 --target fw_soak
  binary=build/soak-sanitized/tools/headless/fw_soak
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
fi
exec "$binary" --minutes "$minutes" --profile "$profile" --seed "$seed" --assets "$PWD/build/assets"
