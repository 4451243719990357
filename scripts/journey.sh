#!/usr/bin/env bash
# A new player's first session, played headless from an empty store by a touch
# script that taps the real buttons where the menus lay them out: the consent
# prompt, the title, Play, No to the tutorial question, a game, pause and
# resume, game over (the interstitial closed by a tap), Restart, game over
# again, Back to the title, Extreme with its one-time notice. One screenshot per
# screen, named after it, in build/journey/<profile>/.
#
#   bash scripts/journey.sh [--profiles "small phone phone-hd tablet-xl"] [--out DIR] [--seed N] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/journey
profiles="small phone phone-hd tablet-xl"
seed=4
source scripts/journey-common.sh "$@"

for profile in $profiles; do
  case "$profile" in
    small) W=320; H=480; suffix=2s.png; k=50; arrow=PlayArrow_Default.png ;;
    phone) W=720; H=1280; suffix=.png; k=0; arrow=PlayArrow_Default.png ;;
    phone-hd) W=1080; H=1920; suffix=2x.png; k=0; arrow=PlayArrow_Default2x.png ;;
    tablet-xl) W=1668; H=2224; suffix=2x.png; k=0; arrow=PlayArrow_Default2x.png ;;
    *) echo "journey: no layout known for profile $profile" >&2; exit 2 ;;
  esac
  read -r pw ph < <(png_size "$assets/Pause_Default$suffix")
  read -r bw bh < <(png_size "$assets/Back_Default$suffix")
  read -r aw ah < <(png_size "$assets/$arrow")

  dir="$out/$profile"
  mkdir -p "$dir"
  rm -f "$dir"/*.png "$dir/progress.db"
  script="$dir/journey.touch"
  shots=()
  names=()

  # Script coordinates: pixels from the top-left corner; the menus place
  # their buttons from the bottom-left, so y becomes H - y.
  {
    echo "# $profile: ${W}x${H}"
    tap() {  # frame, x, y from the bottom, what
      awk -v f="$1" -v x="$2" -v y="$3" -v h="$H" -v what="$4" \
        'BEGIN { printf "# %s\n%d began 1 %.1f %.1f\n%d ended 1 %.1f %.1f\n", what, f, x, h - y, f + 2, x, h - y }'
    }
    tap 40 "$(awk -v w=$W 'BEGIN{print 0.3*w}')" "$(awk -v h=$H 'BEGIN{print 0.3*h}')" "consent: Yes"
    tap 50 "$(awk -v w=$W 'BEGIN{print 0.7*w}')" "$(awk -v h=$H 'BEGIN{print 0.3*h}')" "colour assist question: No"
    tap 240 $((W / 2)) $((H / 2)) "title: Play"
    tap 270 "$(awk -v w=$W 'BEGIN{print 0.7*w}')" "$(awk -v h=$H 'BEGIN{print 0.3*h}')" "tutorial question: No"
    tap 300 $((W - pw / 2)) $((ph / 2)) "pause button"
    tap 340 $((W - aw / 2)) $((ah / 2)) "paused: play arrow"
    # The ball, left alone, soon meets a wall of another colour.
    tap 1500 $((W / 2)) $((H - 40)) "a tap closes the interstitial"
    tap 1560 $((W / 2)) $((H / 2 - 125)) "game over: Restart"
    tap 2900 $((W / 2)) $((H - 40)) "a tap closes the interstitial"
    tap 2960 $((bw / 2)) $((bh / 2)) "game over: Back"
    tap 3020 $((W / 2)) $((H / 2 - 100 + k)) "title: Extreme"
    tap 3070 $((W / 2)) "$(awk -v h=$H 'BEGIN{print 0.3*h}')" "extreme notice: Yes"
  } > "$script"

  shot() { shots+=("$1"); names+=("$2"); }
  shot 30 01-consent
  shot 47 01b-colour-assist-question
  shot 230 02-title
  shot 260 03-tutorial-question
  shot 290 04-game
  shot 330 05-paused
  shot 380 06-resumed
  shot 1490 07-interstitial
  shot 1540 08-game-over
  shot 1600 09-restarted
  shot 2890 10-interstitial-again
  shot 2940 11-game-over-again
  shot 3000 12-back-to-title
  shot 3050 13-extreme-notice
  shot 3090 14-extreme-game

  frames=$(IFS=,; echo "${shots[*]}")
  # Both game overs come within the network's first two minutes: the caps are
  # lifted so that the interstitial's screens are seen too.
  printf 'first_show_after_seconds = 0\nmin_seconds_between_shows = 0\n' > "$dir/ads.conf"
  # The runner's notes name the numbered files renamed below: they go to the
  # log, and the names kept are printed instead.
  status=0
  build/app/fourwalls --headless --profile "$profile" --seed "$seed" --store "$dir/progress.db" --ad-config "$dir/ads.conf" \
    --touch-script "$script" --frames 3140 --screenshot "$frames" \
    --screenshot-pattern "$dir/frame-%05ld.png" 2>"$dir/run.log" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "journey: $profile: the game stopped with exit status $status: $(grep '^fourwalls: ' "$dir/run.log" | tail -n 1)" >&2
    exit "$status"
  fi
  for i in "${!shots[@]}"; do
    mv "$(printf "$dir/frame-%05d.png" "${shots[$i]}")" "$dir/${names[$i]}.png"
    echo "$dir/${names[$i]}.png"
  done
done
