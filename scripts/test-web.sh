#!/usr/bin/env bash
# The WebAssembly build, tested:
#  - builds it with scripts/web.sh --build-only (emscripten, Chromium and the
#    web libraries installed or built once), and the native reference programs;
#  - the runner built for node writes the same headless screenshots of a
#    seeded game as the native runner, byte for byte in every pixel, and the
#    autoplay tool built for node writes the same report;
#  - what a phone and a phone-hd screen fetch before the first picture
#    (the page, the engine and that screen's package), gzipped, against the
#    budget of 3 MB each;
#  - headless Chromium loads the served page (scripts/web-check.py): the
#    first picture within half a second and what came before it; the
#    privacy page opens in a new tab, the title screen shows, a tap starts a
#    game, sound waits for the first gesture, a hidden page pauses the game
#    and writes the store, progress committed before a reload in the middle
#    of a game is still there after it and after the browser is killed,
#    Chromium finds the page installable, a visit with the server stopped
#    plays from the service worker's cache, and a high-density screen gets
#    the phone-hd package and a canvas of its own device pixels.
#
# FW_JOBS sets the build parallelism (default: every core); FW_CHROMIUM a
# Chromium other than the one on PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
jobs=${FW_JOBS:-$(nproc 2>/dev/null || echo 2)}

step() { printf '\n== %s (%ds)\n' "$1" "$SECONDS"; }

step "web build"
bash scripts/web.sh --build-only

step "native reference programs"
cmake --build --preset default -j "$jobs" --target fourwalls fw_autoplay fw_maths_digest

out=$root/build-web/test
rm -rf "$out"
mkdir -p "$out"
# node's fetch cannot read a local file; emscripten's loader then reads the
# wasm from disk instead.
node_run=(node --no-experimental-fetch)
failed=0

step "the same game under node as natively"
# Seeded games played by autoplay, photographed: on small, the ball's trail
# (pictures scaled with filtering); on phone, the score and an interstitial's
# text over a coloured panel (glyphs drawn by FreeType).
# The phone run reads the phone package's files where they differ from the
# asset folder's (the fonts cut to the game's characters, the sounds as MP3),
# so its text shows that the cut fonts draw the same pixels as the whole ones.
packaged=$out/phone-package-assets
cp -r build-web/assets "$packaged"
cp -r build-web/packages/phone/. "$packaged"/
for run in "small 21 300,1500 build-web/assets" "phone 7 200,3800 $packaged"; do
  read -r profile seed frames web_assets <<<"$run"
  shot_args=(--headless --profile "$profile" --seed "$seed" --autoplay --start normal
             --frames "${frames##*,}" --screenshot "$frames")
  build/app/fourwalls "${shot_args[@]}" --screenshot-pattern "$out/native.$profile.%ld.png" \
    --store "$out/native.$profile.db" --assets build/assets >/dev/null
  "${node_run[@]}" build-web/node/fourwalls_node.js "${shot_args[@]}" --screenshot-pattern "$out/node.$profile.%ld.png" \
    --store "$out/node.$profile.db" --assets "$web_assets" >/dev/null
  for frame in ${frames//,/ }; do
    if [ -s "$out/native.$profile.$frame.png" ] &&
       python3 scripts/web-check.py same-pixels "$out/native.$profile.$frame.png" "$out/node.$profile.$frame.png"; then
      echo "screenshot of frame $frame on $profile: identical"
    else
      echo "screenshot of frame $frame on $profile: native and node differ (or one is missing), see $out" >&2
      failed=1
    fi
  done
done

autoplay_args=(--profile phone --seed 21 --mode alternate --games 40)
build/tools/headless/fw_autoplay "${autoplay_args[@]}" >"$out/autoplay.native.txt"
"${node_run[@]}" build-web/node/fw_autoplay_node.js "${autoplay_args[@]}" >"$out/autoplay.node.txt"
if ! grep -q '^game ' "$out/autoplay.native.txt"; then
  echo "autoplay reported no game" >&2
  failed=1
elif cmp -s "$out/autoplay.native.txt" "$out/autoplay.node.txt"; then
  echo "autoplay: $(grep -c '^game ' "$out/autoplay.native.txt") games, identical reports"
else
  echo "autoplay: native and node reports differ" >&2
  diff "$out/autoplay.native.txt" "$out/autoplay.node.txt" | head -n 20 >&2 || true
  failed=1
fi

step "what each screen fetches before its first picture"
# The page, the engine and the screen's package, as a static host sends them
# compressed; the budget is 3 MB gzipped for each.
budget=3000000
site=build-web/site
for profile in phone phone-hd; do
  files=(index.html index.js index.wasm "$profile.js" "$profile.data")
  gz=0 br=0
  for f in "${files[@]}"; do
    g=$(stat -c %s "$site/$f.gz") b=$(stat -c %s "$site/$f.br" 2>/dev/null || echo 0)
    printf '  %-14s %9d bytes, gzip %9d, brotli %9d\n' "$f" "$(stat -c %s "$site/$f")" "$g" "$b"
    gz=$((gz + g)) br=$((br + b))
  done
  if [ "$gz" -le "$budget" ]; then
    echo "$profile: $gz bytes gzipped ($br brotli), within the budget of $budget"
  else
    echo "$profile: $gz bytes gzipped, over the budget of $budget" >&2
    failed=1
  fi
done

step "long runs: the same games under node as natively"
bash scripts/cross-check.sh node || failed=1

step "a game played in a window, played back under node"
# Recorded natively in a window (SDL's dummy video driver, input posted as the
# window system sends it, the frames on the window's clock); the test checks
# that it plays back natively to the window's score, frames and last picture.
# The node build plays it back to the same score, frames and last picture as
# the native runner does, both on a fresh store (the game-over screen shows
# the store's totals).
cmake --build --preset default -j "$jobs" --target game_tests
w=$out/window
mkdir -p "$w"
if FW_WINDOW_REPLAY_OUT=$w build/tests/game/game_tests --gtest_filter='WindowReplay.*' >"$w/test.log" 2>&1 &&
  build/app/fourwalls --headless --replay "$w/window.replay" --store "$w/native.db" --final-shot "$w/native.png" \
    --assets build/assets >"$w/native.out" 2>"$w/native.log" &&
  "${node_run[@]}" build-web/node/fourwalls_node.js --headless --replay "$w/window.replay" --store "$w/node.db" \
    --final-shot "$w/node.png" --assets build-web/assets >"$w/node.out" 2>"$w/node.log" &&
  cmp -s "$w/native.out" "$w/node.out" && python3 scripts/web-check.py same-pixels "$w/native.png" "$w/node.png" >/dev/null; then
  echo "window replay under node: $(cat "$w/node.out"), the same last picture as natively"
else
  echo "window replay under node: it did not end as natively (see $w)" >&2
  failed=1
fi

step "the page in headless Chromium"
# Native pictures of the screens the browser should show: the title after
# the consent prompt's Yes and the colour-assist question's No, the first second of a game (seed 4), and the
# game-over screen once the interstitial after it is closed.
cat >"$out/reference.touch" <<'TOUCH'
40 began 1 216 896
42 ended 1 216 896
80 began 1 504 896
82 ended 1 504 896
240 began 1 360 640
242 ended 1 360 640
270 began 1 504 896
272 ended 1 504 896
700 began 1 360 640
702 ended 1 360 640
TOUCH
build/app/fourwalls --headless --profile phone --seed 4 --store "$out/reference.db" --assets build/assets \
  --touch-script "$out/reference.touch" --frames 790 --screenshot 230,320,790 \
  --screenshot-pattern "$out/reference.%ld.png" >/dev/null
# The title on phone-hd, as a returning player (the consent answered) sees it.
cp "$out/reference.db" "$out/reference-hd.db"
build/app/fourwalls --headless --profile phone-hd --seed 4 --store "$out/reference-hd.db" --assets build/assets \
  --frames 230 --screenshot 230 --screenshot-pattern "$out/reference-hd.%ld.png" >/dev/null
python3 scripts/web-check.py browser build-web/site "$out" \
  "$out/reference.230.png" "$out/reference.320.png" "$out/reference.790.png" "$out/reference-hd.230.png" || failed=1

[ "$failed" -eq 0 ] || exit 1
printf '\nweb: build and checks passed in %ds\n' "$SECONDS"
