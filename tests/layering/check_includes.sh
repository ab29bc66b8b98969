#!/usr/bin/env bash
# The layering of the sources, checked with the tests:
# - src/base/ is the ground: it includes only base/ and platform/ headers of the project;
# - only src/platform/ includes SDL or POSIX-only system headers.
# Prints each offending file and include, and fails when there is one.
set -u
src=${1:-$(dirname "$0")/../../src}
status=0

while IFS= read -r hit; do
  echo "src/base may include only base/ and platform/: ${hit#"$src"/}"
  status=1
done < <(grep -rnE '^\s*#\s*include\s*"' "$src/base" | grep -vE '#\s*include\s*"(base|platform)/')

# The system headers that belong to the platform layer alone.
platform_only='SDL|unistd\.h|fcntl\.h|pthread\.h|dirent\.h|poll\.h|netdb\.h|termios\.h|dlfcn\.h|signal\.h|spawn\.h|sys/|arpa/|netinet/'
while IFS= read -r hit; do
  echo "only src/platform may include SDL or POSIX headers: ${hit#"$src"/}"
  status=1
done < <(grep -rnE "^\s*#\s*include\s*[<\"]($platform_only)" "$src" --include='*.h' --include='*.cpp' \
           --include='*.c' | grep -v "^$src/platform/")

[ "$status" -eq 0 ] && echo "layering: ok"
exit "$status"
