#!/usr/bin/env bash
# Checks that every C and C++ file of the project is formatted as .clang-format
# says; with --fix, formats them in place. The web build's patches to other
# projects' sources are not ours to format.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[[ "${1:-}" == "--fix" ]] && fix=1
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^web/patches/')
if (( fix )); then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    if ! clang-format "$f" | cmp -s - "$f"; then bad+=("$f"); fi
done
if (( ${#bad[@]} )); then
    echo "check-format: ${#bad[@]} file(s) not formatted (bash scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
