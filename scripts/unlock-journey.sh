#!/usr/bin/env bash
# A player spending their bounces, played headless by a touch script that taps
# the real buttons where the menus lay them out, from a store seeded with 450
# normal and 900 extreme bounces: the unlock screen; a normal ball; upgrade
# levels until "Not enough Points!"; an extreme ball; a locked paddle; both
# arrows to their limits; a free skin, then the bought one again; the
# background twice; Back; a game with a paddle drawn. Then the game is opened
# again on the same store and the unlock screen shows every purchase kept.
# Screenshots per step in build/unlock-journey/<profile>/, and the stored
# values are checked at the end.
#
#   bash scripts/unlock-journey.sh [--profiles "small phone phone-hd tablet-xl"] [--out DIR] [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/unlock-journey
profiles="small phone phone-hd tablet-xl"
source scripts/journey-common.sh "$@"
calc() { awk "BEGIN { printf \"%.2f\", $* }"; }

failures=0
for profile in $profiles; do
  # The menus' layout by size class (MenuLayout): R row offset, D upgrade
  # divisor, by/py row distances from the top, L large step, G paddle spacing.
  case "$profile" in
    small) W=320; H=480; S=0; suffix=2s.png ;;
    phone) W=720; H=1280; S=1; suffix=.png ;;
    phone-hd) W=1080; H=1920; S=2; suffix=2x.png ;;
    tablet-xl) W=1668; H=2224; S=2; suffix=2x.png ;;
    *) echo "unlock-journey: no layout known for profile $profile" >&2; exit 2 ;;
  esac
  case $S in
    0) R=-50; D=2; by=425; py=425; L=0; G=0; k=50 ;;
    1) R=0; D=1; by=650; py=650; L=0; G=0; k=0 ;;
    2) R=0; D=1; by=850; py=650; L=25; G=160; k=0 ;;
  esac
  bx=150; px=75
  read -r bw bh < <(png_size "$assets/Back_Default$suffix")

  dir="$out/$profile"
  mkdir -p "$dir"
  rm -f "$dir"/*.png "$dir"/*.touch "$dir/progress.db"*
  sqlite3 "$dir/progress.db" "CREATE TABLE keyvalue (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL);
    INSERT INTO keyvalue VALUES ('TotalScore','i','450'), ('TotalScoreExtreme','i','900'),
      ('FirstGDPRPrompt','i','2'), ('ShownTutorial','b','true'),
      ('GameRanAtleastOnce','b','true'), ('ParticlesEnabled','b','true');"

  frame=160
  scroll=0
  shots=()
  names=()
  script="$dir/journey.touch"
  : > "$script"
  # A tap at GL point (x, y) (from the bottom-left); the script counts from the top.
  tap() {
    awk -v f="$frame" -v x="$1" -v y="$2" -v h="$H" -v what="$3" \
      'BEGIN { printf "# %s\n%d began 1 %.1f %.1f\n%d ended 1 %.1f %.1f\n", what, f, x, h - y, f + 2, x, h - y }' >> "$script"
    frame=$((frame + 12))
  }
  shot() { shots+=("$((frame - 2))"); names+=("$1"); }
  yes() { tap "$(calc "0.3 * $W")" "$(calc "0.3 * $H")" "dialog: Yes"; }
  no() { tap "$(calc "0.7 * $W")" "$(calc "0.3 * $H")" "dialog: No"; }
  ballx() { calc "$bx + $1 * ($bx / 2 + 4 * $L) + $scroll"; }
  bally() { calc "$H - $by - 2 * $R - 4 * $L"; }
  barx() { calc "$px + $1 * ($px / 0.75) + ($1 + 1) * $G + $scroll / 2"; }
  bary() { calc "$H - $py / 1.25 - 2 * $R - 4 * $L"; }
  arrowy() { calc "$H - ($by + $by / 6 + 2 * $R) - 8 * $L"; }
  # The ball row scrolls left until its last ball stands where the first one
  # starts, by 64 a press or what is left of that; right, by 64 while below 190.
  limit=$(awk -v w=$W -v last="$(calc "$bx + 20 * ($bx / 2 + 4 * $L)")" -v bx=$bx 'BEGIN { l = w - bx - last; if (l > 0) l = 0; print l }')
  left() {
    tap "$(calc "$W / 2 - $bx / 2 - 2 * $L")" "$(arrowy)" "left arrow"
    if [ "$scroll" -gt "$limit" ]; then
      scroll=$((scroll - 64)); [ "$scroll" -lt "$limit" ] && scroll=$limit
    fi
    return 0
  }
  right() { tap "$(calc "$W / 2 + $bx / 2 + 2 * $L")" "$(arrowy)" "right arrow"; scroll=$((scroll + 64)); }
  # Scrolls until ball n stands in the middle half of the screen.
  toball() {
    while awk "BEGIN { exit !($(ballx "$1") > 0.75 * $W) }"; do left; done
    while awk "BEGIN { exit !($(ballx "$1") < 0.25 * $W) }"; do right; done
  }
  ball() { toball "$1"; tap "$(ballx "$1")" "$(bally)" "ball $1"; }
  bar() { tap "$(barx "$1")" "$(bary)" "paddle $1"; }
  upgrade() {
    local offs=(200 275 350 425)
    tap "$((W / 2))" "$(calc "$H - ${offs[$1]} / $D - $R - $1 * $L")" "upgrade $1"
  }
  unlockables() { tap "$((W / 2))" "$(calc "$H / 2 - 300 + 2 * $k")" "title: Unlockables"; }

  unlockables; shot 01-unlock-screen
  ball 3; shot 02-ask-normal-ball; yes; shot 03-bought-normal-ball
  upgrade 0; yes; shot 04-bought-upgrade
  upgrade 1; yes; shot 05-not-enough-points; no
  upgrade 2; yes; no
  ball 12; shot 06-ask-extreme-ball; yes; shot 07-bought-extreme-ball
  # Paddle 1 stands on every screen at scroll 0: back there first.
  while [ "$scroll" -lt 0 ]; do right; done
  bar 1; shot 08-ask-paddle; yes; shot 09-bought-paddle
  for _ in 1 2 3 4 5; do right; done
  scroll=192; shot 10-scrolled-right
  while [ "$scroll" -gt "$limit" ]; do left; done
  left; left  # past the limit: nothing moves
  shot 11-scrolled-left
  ball 2; shot 12-free-skin
  ball 12; shot 13-bought-skin-again
  bgx=$((W / 2))
  if [ "$S" = 0 ]; then bgy=$(calc "$(arrowy) / 2"); else bgy=$(calc "$H / 2 - 125 * 2.75"); fi
  tap "$bgx" "$bgy" "background"; tap "$bgx" "$bgy" "background"; shot 14-background-twice
  tap "$(calc "$bw / 2")" "$(calc "$bh / 2")" "Back"; shot 15-title
  tap "$((W / 2))" "$((H / 2))" "title: Play"
  frame=$((frame + 30))
  # A swipe draws the bought paddle; the shot is taken while the finger is down.
  sx=$(calc "$W / 2 - $W / 8"); sy=$(calc "$H / 3")
  awk -v f="$frame" -v x="$sx" -v y="$sy" -v w="$W" -v h="$H" \
    'BEGIN { printf "# swipe\n%d began 1 %.1f %.1f\n%d moved 1 %.1f %.1f\n%d moved 1 %.1f %.1f\n%d ended 1 %.1f %.1f\n", f, x, h - y, f + 3, x + w / 8, h - y, f + 6, x + w / 4, h - y, f + 12, x + w / 4, h - y }' >> "$script"
  shots+=("$((frame + 9))"); names+=("16-game-with-the-bought-skins")
  last=$((frame + 20))

  frames=$(IFS=,; echo "${shots[*]}")
  # The runner's notes name the numbered files renamed below: they go to the
  # log, and the names kept are printed instead.
  run_game() {
    local status=0
    build/app/fourwalls "$@" 2>>"$dir/run.log" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "unlock-journey: $profile: the game stopped with exit status $status: $(grep '^fourwalls: ' "$dir/run.log" | tail -n 1)" >&2
      exit "$status"
    fi
  }
  : >"$dir/run.log"
  run_game --headless --profile "$profile" --seed 3 --store "$dir/progress.db" \
    --touch-script "$script" --frames "$last" --screenshot "$frames" \
    --screenshot-pattern "$dir/frame-%05ld.png"
  for i in "${!shots[@]}"; do
    mv "$(printf "$dir/frame-%05d.png" "${shots[$i]}")" "$dir/${names[$i]}.png"
    echo "$dir/${names[$i]}.png"
  done

  # The same store opened again: the unlock screen shows what was bought.
  printf "160 began 1 %s %s\n162 ended 1 %s %s\n" "$((W / 2))" "$(calc "$H / 2 + 300 - 2 * $k")" \
    "$((W / 2))" "$(calc "$H / 2 + 300 - 2 * $k")" > "$dir/reopen.touch"
  run_game --headless --profile "$profile" --seed 3 --store "$dir/progress.db" \
    --touch-script "$dir/reopen.touch" --frames 180 --screenshot 175 \
    --screenshot-pattern "$dir/17-reopened-%05ld.png"
  mv "$dir/17-reopened-00175.png" "$dir/17-reopened.png"
  echo "$dir/17-reopened.png"

  # Normal: 450 - ball 3 (200) - one upgrade level (200); extreme: 900 -
  # ball 12 (200) - paddle 1 (500); a game may have banked a bounce or two on top.
  stored() { sqlite3 "$dir/progress.db" "SELECT value FROM keyvalue WHERE key = '$1'"; }
  expect() {
    local got
    got=$(stored "$1")
    if [ "$got" != "$2" ]; then echo "unlock-journey: $profile: $1 is '$got', expected '$2'" >&2; failures=$((failures + 1)); fi
  }
  expect CocoBallUnlocked true
  expect AbstractBallUnlocked true
  expect CandyCaneBarUnlocked true
  expect ballSelected 12
  expect barSelected 1
  expect paddleUnlockLevel 1
  expect AmountOfBallsUnlocked 2
  expect BackgroundSelected 2
  [ -z "$(stored ballColorFreqUnlockLevel)" ] || expect ballColorFreqUnlockLevel 0
  games=$(stored AmountOfGameOvers); games=${games:-0}
  if [ "$games" = 0 ]; then expect TotalScore 50; expect TotalScoreExtreme 200; fi
  echo "unlock-journey: $dir (TotalScore $(stored TotalScore), TotalScoreExtreme $(stored TotalScoreExtreme), games over $games)"
done
exit $((failures > 0))
