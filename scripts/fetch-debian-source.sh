#!/usr/bin/env bash
# Fetches and unpacks a Debian source package into the cache and prints the
# folder it was unpacked into.
#
#   scripts/fetch-debian-source.sh PACKAGE [VERSION]
#
# apt runs with a private configuration of its own (its own source list, index
# lists and cache, under the cache folder), built from the Debian archives this
# machine's apt already uses, so the system's package sources are never edited.
# The download is checked by apt against the archive's signed index, with the
# system's trusted keys. A package already unpacked is not fetched again.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 PACKAGE [VERSION]" >&2
  exit 2
fi
package=$1
version=${2:-}

cache=${XDG_CACHE_HOME:-$HOME/.cache}/fourwalls
sources=$cache/sources
apt_root=$cache/apt
mkdir -p "$sources" "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/etc"

exec 9>"$cache/sources.lock"
flock 9

# One unpacked folder per package and version; the stamp is written last.
found_dir() {
  local stamp
  for stamp in "$sources/$package"/*/.fetched; do
    [ -e "$stamp" ] || continue
    if [ -z "$version" ] || [ "$(cat "$stamp")" = "$version" ]; then
      dirname "$stamp"
      return 0
    fi
  done
  return 1
}
if dir=$(found_dir); then
  echo "$dir"
  exit 0
fi

# The system's Debian archives, read from apt itself (whatever form its source
# files take), as source entries of our own.
list=$apt_root/etc/sources.list
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Origin: Debian' 'Identifier: Packages' |
  sort -u | awk 'NF == 3 { print "deb-src " $1 " " $2 " " $3 }' >"$list.new"
if [ ! -s "$list.new" ]; then
  echo "fetch-debian-source.sh: apt knows no Debian archive here (run apt-get update first)" >&2
  exit 1
fi
mv "$list.new" "$list"

apt_opts=(
  -o "Dir::Etc::SourceList=$list"
  -o "Dir::Etc::SourceParts=$apt_root/etc/none.d"
  -o "Dir::State::Lists=$apt_root/lists"
  -o "Dir::Cache=$apt_root/cache"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_opts[@]}" -qq update >&2

work=$sources/$package/.partial
rm -rf "$work"
mkdir -p "$work"
spec=$package
[ -n "$version" ] && spec="$package=$version"
(cd "$work" && apt-get "${apt_opts[@]}" -qq source "$spec" >&2)

unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [ -z "$unpacked" ]; then
  echo "fetch-debian-source.sh: apt-get source $spec unpacked nothing" >&2
  exit 1
fi
got=$(dpkg-parsechangelog -l "$unpacked/debian/changelog" -S Version)
dest=$sources/$package/$got
rm -rf "$dest"
mv "$unpacked" "$dest"
rm -rf "$work"
echo "$got" >"$dest/.fetched"
echo "$dest"
