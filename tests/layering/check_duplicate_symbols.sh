#!/usr/bin/env bash
# Every external symbol of the project's libraries is defined once: a second strong definition in
# another object (a stub beside the real function) would be chosen or dropped by archive order alone.
# Arguments: the static libraries to check. Weak definitions (inline functions, templates) are allowed.
set -euo pipefail
if [ "$#" -eq 0 ]; then
  echo "usage: $0 library.a..." >&2
  exit 2
fi
listing=$(for lib in "$@"; do
  nm -A -g --defined-only "$lib" 2>/dev/null | awk '$(NF-1) ~ /^[TDBRCGS]$/ { print $1 " " $NF }'
done)
duplicates=$(printf '%s\n' "$listing" | awk 'NF == 2 { count[$2]++; where[$2] = where[$2] " " $1 } END {
  for (s in count) if (count[s] > 1) print s ":" where[s] }' | sort)
if [ -n "$duplicates" ]; then
  echo "symbols defined more than once:" >&2
  if command -v c++filt > /dev/null; then printf '%s\n' "$duplicates" | c++filt >&2; else printf '%s\n' "$duplicates" >&2; fi
  exit 1
fi
echo "duplicate symbols: none in $# libraries"
