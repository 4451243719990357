#!/usr/bin/env bash
# A new player's first session and the controls around it, played headless
# from an empty store by a touch script that taps the real buttons where the
# menus lay them out and presses keys (touch-script key lines): consent, the
# colour assist question, the title's sound switch off and on again, Play, Yes to the tutorial, one swipe
# where the tutorial's hand shows it and the first lesson played on past its
# first bounce, P to pause (Resume, Restart, Title), Title, the unlock
# screen's settings button (the consent question again, the answer No, the
# restart notice and its OK), Back, Classic (a tap, P to pause) and its Back, and Escape on the
# title, which ends the run. One screenshot per moment, named after it, in
# build/session-journey/<profile>/, and the stored answers checked.
#
#   bash scripts/session-journey.sh [--profiles "small phone tablet-xl"] [--out DIR] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/session-journey
profiles="small phone tablet-xl"
source scripts/journey-common.sh "$@"
calc() { awk "BEGIN { printf \"%.1f\", $* }"; }

failures=0
for profile in $profiles; do
  case "$profile" in
    small) W=320; H=480; suffix=2s.png; k=50 ;;
    phone) W=720; H=1280; suffix=.png; k=0 ;;
    phone-hd) W=1080; H=1920; suffix=2x.png; k=0 ;;
    tablet-xl) W=1668; H=2224; suffix=2x.png; k=0 ;;
    *) echo "session-journey: no layout known for profile $profile" >&2; exit 2 ;;
  esac
  read -r sw sh < <(png_size "$assets/SoundOn_Default$suffix")
  read -r bw bh < <(png_size "$assets/Back_Default$suffix")
  read -r cw ch < <(png_size "$assets/BackClassic_Default.png")
  # Classic mode's design points to the profile's pixels (no-border: the larger scale).
  s=$(awk -v w=$W -v h=$H 'BEGIN { a = w / 320; b = h / 480; print (a > b ? a : b) }')

  dir="$out/$profile"
  mkdir -p "$dir"
  rm -f "$dir"/*.png "$dir/progress.db"
  script="$dir/session.touch"
  shots=()
  names=()
  {
    echo "# $profile: ${W}x${H}; y from the top"
    # tap FRAME X Y-FROM-THE-BOTTOM WHAT
    tap() {
      awk -v f="$1" -v x="$2" -v y="$3" -v h="$H" -v what="$4" \
        'BEGIN { printf "# %s\n%d began 1 %.1f %.1f\n%d ended 1 %.1f %.1f\n", what, f, x, h - y, f + 2, x, h - y }'
    }
    tap 40 "$(calc 0.3*$W)" "$(calc 0.3*$H)" "consent: Yes"
    tap 60 "$(calc 0.7*$W)" "$(calc 0.3*$H)" "colour assist question: No"
    # The switch stands bottom-right where the top corner would cover the title picture.
    sy=$(calc "$H - 0.65*$sh"); case "$profile" in small | phone-hd) sy=$(calc "0.65*$sh") ;; esac
    tap 240 "$(calc "$W - 0.65*$sw")" "$sy" "title: sound off"
    tap 260 "$(calc "$W - 0.65*$sw")" "$sy" "title: sound on again"
    tap 280 $((W / 2)) $((H / 2)) "title: Play"
    tap 310 "$(calc 0.3*$W)" "$(calc 0.3*$H)" "tutorial question: Yes"
    # The swipe the tutorial's hand shows: from (W/6, H/2), down and to the right.
    x0=$(calc $W/6); y0=$(calc $H/2)
    echo "# one swipe, where the hand shows it"
    echo "370 began 1 $x0 $(calc "$H - $y0")"
    for i in 1 2 3 4; do
      echo "$((370 + 3 * i)) moved 1 $(calc "$x0 + 30*$i") $(calc "$H - $y0 + 30*$i")"
    done
    echo "385 ended 1 $(calc "$x0 + 120") $(calc "$H - $y0 + 120")"
    echo "# P: the pause dialog"
    echo "940 key pause"
    tap 970 "$(calc 0.7*$W)" "$(calc 0.3*$H)" "pause: Title"
    tap 1000 $((W / 2)) "$(calc "$H/2 - 300 + 2*$k")" "title: Unlockables"
    tap 1030 "$(calc "$bw + $bw/1.5")" "$(calc $bh/2)" "unlock screen: AD PRIVACY"
    tap 1060 "$(calc 0.7*$W)" "$(calc 0.3*$H)" "consent asked again: No"
    tap 1090 "$(calc 0.5*$W)" "$(calc 0.3*$H)" "restart notice: OK"
    tap 1120 "$(calc $bw/2)" "$(calc $bh/2)" "unlock screen: Back"
    tap 1150 $((W / 2)) "$(calc "$H/2 - 200 + 2*$k")" "title: Classic"
    tap 1156 "$(calc 0.8*$W)" "$(calc 0.7*$H)" "classic: the first tap drops the ball"
    echo "# P: classic mode's pause"
    echo "1164 key pause"
    tap 1190 "$(calc "$cw/4*$s")" "$(calc "$ch/4*$s")" "classic: Back"
    echo "# Escape on the title: the run ends"
    echo "1240 key back"
  } > "$script"

  shot() { shots+=("$1"); names+=("$2"); }
  shot 230 01-title
  shot 250 02-sound-off
  shot 340 03-tutorial-step-0
  shot 460 04-after-the-first-bounce
  shot 740 05-first-lesson-goes-on
  shot 930 06-still-playing
  shot 950 07-paused
  shot 990 08-title-again
  shot 1020 09-unlock-screen
  shot 1050 10-consent-asked-again
  shot 1080 11-restart-notice
  shot 1110 12-notice-closed
  shot 1180 13-classic-paused
  shot 1220 14-back-from-classic

  frames=$(IFS=,; echo "${shots[*]}")
  status=0
  build/app/fourwalls --headless --profile "$profile" --seed 4 --store "$dir/progress.db" \
    --touch-script "$script" --frames 1440 --screenshot "$frames" \
    --screenshot-pattern "$dir/frame-%05ld.png" 2>"$dir/run.log" || status=$?
  for i in "${!shots[@]}"; do
    mv "$(printf "$dir/frame-%05d.png" "${shots[$i]}")" "$dir/${names[$i]}.png"
  done
  # Escape on the title ended the run before its last frame.
  if [ "$status" != 0 ] || ! grep -q "frame 1220 written" "$dir/run.log"; then
    echo "session-journey: $profile: the run failed (status $status), see $dir/run.log" >&2
    failures=$((failures + 1))
  fi
  # The still title changes only where the switch shows its state.
  if cmp -s "$dir/01-title.png" "$dir/02-sound-off.png"; then
    echo "session-journey: $profile: the sound switch's first tap changed nothing on the title" >&2
    failures=$((failures + 1))
  fi
  if command -v sqlite3 >/dev/null; then
    answer=$(sqlite3 "$dir/progress.db" "SELECT value FROM keyvalue WHERE key = 'FirstGDPRPrompt'" 2>/dev/null || true)
    if [ "$answer" != 2 ]; then
      echo "session-journey: $profile: the last consent answer was No, the store holds \"$answer\"" >&2
      failures=$((failures + 1))
    fi
    sound=$(sqlite3 "$dir/progress.db" "SELECT value FROM keyvalue WHERE key = 'SoundEnabled'" 2>/dev/null || true)
    if [ "$sound" != true ]; then
      echo "session-journey: $profile: the sound was switched off and on again, the store holds \"$sound\"" >&2
      failures=$((failures + 1))
    fi
  fi
  echo "session-journey: $dir"
done
[ "$failures" = 0 ]
