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

# floor_of FOLDER: the floor number of a folder of src/, empty for an unknown one.
floor_of() {
  case $1 in
    platform) echo 1 ;; base) echo 2 ;;
    settings) echo 3 ;; net) echo 4 ;; graphics) echo 5 ;; l10n) echo 6 ;;
    world) echo 7 ;; view) echo 8 ;; gump) echo 9 ;;
    login|windows|text|media|mahjong|messages) echo 10 ;;
    shell) echo 11 ;;
  esac
}

for dir in "$src"/*/; do
  folder=$(basename "$dir")
  floor=$(floor_of "$folder")
  if [ -z "$floor" ]; then
    echo "src/$folder has no floor: add it to the floor table"
    status=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^\s*#\s*include\s*"([^/"]+)\/.*/\1/' <<<"$include")
    [ "$target" = "$folder" ] && continue
    target_floor=$(floor_of "$target")
    [ -z "$target_floor" ] && continue   # not a folder of src/ (a generated or system header)
    if [ "$target_floor" -gt "$floor" ]; then
      echo "src/$folder (floor $floor) may not include $target/ (floor $target_floor): ${file#"$src"/}:$line: $include"
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*"[^/"]+/' "$dir" --include='*.h' --include='*.cpp' --include='*.c')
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
