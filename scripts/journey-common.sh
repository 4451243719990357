# What the journey scripts share (sourced, not run): their command line, the
# build they need, and a PNG's size from its header. A script sets `out` and
# `profiles` (and `seed`, when it takes --seed) before sourcing this file.

build=1
journey_usage="usage: $0 [--out DIR] [--profiles \"NAME ...\"]${seed:+ [--seed N]} [--no-build]"
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --profiles) profiles="$2"; shift 2 ;;
    --seed) [ -n "${seed:-}" ] || { echo "$journey_usage" >&2; exit 2; }; seed="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "$journey_usage" >&2; exit 2 ;;
  esac
done
if [ "$build" = 1 ]; then
  bash scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j 4 --target fourwalls assets
fi
assets=build/assets

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $3 * 256 + $4, $7 * 256 + $8 }'; }
