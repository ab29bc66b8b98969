#!/usr/bin/env bash
# The first run (scripts/run.sh) builds the client's programs only: every command its build targets
# need, as ninja would run them in a fresh build folder, makes no test, benchmark or fuzz program.
# Given the source tree and a build folder configured with Ninja; skipped (77) with another generator.
set -u
source_dir=$1
build_dir=$2
[ -f "$build_dir/build.ninja" ] || { echo "not a Ninja build: skipped"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

line=$(grep -E '^cmake --build "\$build" --target ' "$source_dir/scripts/run.sh") || fail "run.sh builds no named targets"
read -r -a targets <<< "${line#cmake --build \"\$build\" --target }"
commands=$(ninja -C "$build_dir" -t commands "${targets[@]}") || fail "ninja does not know the targets ${targets[*]}"

# The programs those commands link: every output that is not an object file or a library.
programs=$(grep -oE ' -o [^ ]+' <<< "$commands" | sed 's/^ -o //' | grep -vE '\.(o|a|so|gch|pch)$' | sort -u)
echo "programs the first run builds:"
echo "$programs"
for want in kz tools/kz-datagen tests/kz-testserver; do
  grep -qx "$want" <<< "$programs" || fail "the first run does not build $want"
done
extra=$(grep -vxE 'kz|tools/kz-datagen|tests/kz-testserver' <<< "$programs")
[ -z "$extra" ] || fail "the first run also builds: $extra"
echo "first run targets: ok"
