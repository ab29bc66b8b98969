#!/usr/bin/env bash
# The layering of the sources, checked with the tests. Every folder of src/ stands on a floor; a
# folder includes headers of its own floor's folders and of the floors below, never above:
#   1 platform/   2 base/
#   3 the engine libraries, each on its own floor in this order, including only those before it:
#     settings/ net/ graphics/ l10n/ world/ view/ gump/
#   4 the game: login/ windows/ text/ media/ mahjong/ messages/ (they call each other freely)
#   5 shell/
# The media codecs (src/media/mpeg/, src/media/movra/) include nothing of the project but themselves.
# Only src/platform/ includes SDL or POSIX-only system headers. Prints each offending file and
# include, and fails when there is one.
set -u
src=${1:-$(dirname "$0")/../../src}
status=0

# The floor of each folder of src/.
floors='platform=1 base=2 settings=3 net=4 graphics=5 l10n=6 world=7 view=8 gump=9
        login=10 windows=10 text=10 media=10 mahjong=10 messages=10 shell=11'

# floor_of FOLDER: the floor number of a folder of src/, empty for an unknown one.
floor_of() {
  local pair
  for pair in $floors; do
    if [ "${pair%%=*}" = "$1" ]; then
      echo "${pair#*=}"
      return
    fi
  done
}

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  floor=$(floor_of "$folder")
  if [ -z "$floor" ]; then
    echo "src/$folder has no floor: add it to the floor table"
    status=1
    continue
  fi
  # One pass over the folder's includes of project folders ("file:line:include" from grep).
  grep -rnE '^\s*#\s*include\s*"[^/"]+/' "$dir" --include='*.h' --include='*.cpp' --include='*.c' |
    awk -v folder="$folder" -v floor="$floor" -v src="$src/" -v floors="$floors" '
      BEGIN {
        n = split(floors, pairs, /[ \t\n]+/)
        for (i = 1; i <= n; ++i) if (split(pairs[i], kv, "=") == 2) known[kv[1]] = kv[2] + 0
      }
      {
        colon = index($0, ":"); file = substr($0, 1, colon - 1); rest = substr($0, colon + 1)
        colon = index(rest, ":"); line = substr(rest, 1, colon - 1); include = substr(rest, colon + 1)
        if (!match(include, /#[ \t]*include[ \t]*"[^\/"]+\//)) next
        target = substr(include, RSTART, RLENGTH)
        sub(/^#[ \t]*include[ \t]*"/, "", target)
        sub(/\/$/, "", target)
        if (target == folder || !(target in known)) next  # its own, or not a folder of src/
        if (known[target] > floor) {
          if (index(file, src) == 1) file = substr(file, length(src) + 1)
          printf "src/%s (floor %d) may not include %s/ (floor %d): %s:%s: %s\n", folder, floor, target, known[target], file, line, include
          bad = 1
        }
      }
      END { exit bad }' || status=1
done

# The media codecs are libraries of their own: they include nothing of the project but themselves.
for codec in media/mpeg media/movra; do
  [ -d "$src/$codec" ] || continue
  while IFS= read -r hit; do
    echo "src/$codec includes only itself: ${hit#"$src"/}"
    status=1
  done < <(grep -rnE '^\s*#\s*include\s*"' "$src/$codec" | grep -vE "#\s*include\s*\"$codec/")
done

# The system headers that belong to the platform layer alone.
platform_only='SDL|unistd\.h|fcntl\.h|pthread\.h|dirent\.h|poll\.h|netdb\.h|termios\.h|dlfcn\.h|signal\.h|spawn\.h|sys/|arpa/|netinet/'
while IFS= read -r hit; do
  echo "only src/platform may include SDL or POSIX headers: ${hit#"$src"/}"
  status=1
done < <(grep -rnE "^\s*#\s*include\s*[<\"]($platform_only)" "$src" --include='*.h' --include='*.cpp' \
           --include='*.c' | grep -v "^$src/platform/")

[ "$status" -eq 0 ] && echo "layering: ok"
exit "$status"
