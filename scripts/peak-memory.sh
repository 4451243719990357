#!/usr/bin/env bash
# Peak resident memory through every screen, per device profile: the soak
# (fw_soak, Release bench build) plays ten seeded games in both modes through
# the real screens, drawn every frame as a window draws them (dialogs, a pause
# in each game, interstitials, the unlock screen and its purchases), then goes
# back to the title and plays three classic-mode games. The peak is the
# process's own (VmHWM), also read by /usr/bin/time; the goal is 64 MB.
#
#   bash scripts/peak-memory.sh [--profiles "small phone phone-hd tablet-xl qhd"] [--games 10] [--seed 7]
#
# The profiles run one after another, so they do not share the machine's memory
# bandwidth with each other.
set -euo pipefail
cd "$(dirname "$0")/.."
profiles="small phone phone-hd tablet-xl qhd"
games=10
seed=7
while [ $# -gt 0 ]; do
  case "$1" in
    --profiles) profiles="$2"; shift 2 ;;
    --games) games="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: $0 [--profiles LIST] [--games N] [--seed N]" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j 4 --target fw_soak
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for p in $profiles; do
  if ! /usr/bin/time -f %M -o "$work/time" build-bench/tools/headless/fw_soak --profile "$p" --games "$games" \
      --render-every 1 --seed "$seed" --classic-games 3 >"$work/out" 2>&1; then
    echo "$p: the soak failed:" >&2
    tail -3 "$work/out" >&2
    status=1
    continue
  fi
  kb=$(tail -1 "$work/time")
  highest=$(grep '^peak resident memory' "$work/out" | sed 's/^peak resident memory [0-9.]* MB; //')
  verdict=$(awk -v kb="$kb" 'BEGIN { print (kb / 1024 <= 64 ? "within" : "ABOVE") }')
  echo "$p: peak resident memory $(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB ($verdict 64 MB); $highest"
  [ "$verdict" = within ] || status=1
done
exit $status
