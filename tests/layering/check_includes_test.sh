#!/usr/bin/env bash
# The layering check on small source trees: a tree that keeps the floors passes; each kind of breach
# fails and names the offending file and include.
set -u
check=$(dirname "$0")/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# tree NAME FILE CONTENT...: a fresh tree with every floor's folder and the given files.
tree() {
  local dir=$work/$1
  shift
  for folder in platform base settings net graphics l10n world view gump login windows text media mahjong messages shell; do
    mkdir -p "$dir/$folder"
  done
  while [ $# -ge 2 ]; do
    mkdir -p "$(dirname "$dir/$1")"
    printf '%s\n' "$2" > "$dir/$1"
    shift 2
  done
  echo "$dir"
}

# expect NAME WANT(pass|fail) PATTERN TREE: runs the check and compares.
expect() {
  local name=$1 want=$2 pattern=$3 dir=$4 out rc
  out=$(bash "$check" "$dir" 2>&1)
  rc=$?
  if [ "$want" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: expected a pass, got: $out"
    status=1
  elif [ "$want" = fail ] && { [ $rc -eq 0 ] || ! grep -qF -- "$pattern" <<<"$out"; }; then
    echo "FAIL $name: expected a failure naming '$pattern', got: $out"
    status=1
  else
    echo "ok $name"
  fi
}

expect "downward includes pass" pass "" "$(tree down \
  world/a.cpp '#include "graphics/b.h"' \
  login/c.cpp '#include "windows/d.h"' \
  shell/e.cpp '#include "login/c.h"' \
  view/f.cpp '#include "world/a.h"')"
expect "an engine library including the game" fail 'world/a.cpp:1: #include "windows/d.h"' "$(tree up \
  world/a.cpp '#include "windows/d.h"')"
expect "an engine library including a later engine library" fail 'graphics/x.cpp:1: #include "view/y.h"' \
  "$(tree sideways graphics/x.cpp '#include "view/y.h"')"
expect "the game including the shell" fail 'login/x.cpp:1: #include "shell/y.h"' \
  "$(tree shell login/x.cpp '#include "shell/y.h"')"
expect "a folder without a floor" fail "src/extra has no floor" "$(tree unknown extra/x.cpp '// nothing')"
expect "SDL outside the platform layer" fail "only src/platform may include SDL" \
  "$(tree sdl view/x.cpp '#include <SDL.h>')"
expect "a codec including the project" fail "src/media/mpeg includes only itself" \
  "$(tree codec media/mpeg/x.cpp '#include "base/strings.h"')"
exit $status
