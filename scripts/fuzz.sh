#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and the sanitizers into build-asan, the build
# `KZ_SANITIZE=ON bash scripts/test.sh` makes (whose ctest runs each target too), and runs each for
# KZ_FUZZ_SECONDS (default 10). Skipped when clang is not installed. KZ_BUILD_DIR names another
# sanitizer build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzz targets skipped"
  exit 0
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
build=${KZ_BUILD_DIR:-build-asan}
cmake -S . -B "$build" -G Ninja -DKZ_SANITIZE=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${launcher[@]}" >/dev/null
targets=()
for source in fuzz/*.cpp; do targets+=("fuzz_$(basename "$source" .cpp)"); done
cmake --build "$build" --target "${targets[@]}"
# The targets run headless, as the tests run them: a box the client shows for an input (missing art,
# say) must not wait on the desktop for a press.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  log=$(mktemp)
  seeds=()
  [ -d "fuzz/seeds/${target#fuzz_}" ] && seeds=("fuzz/seeds/${target#fuzz_}")
  "$build"/fuzz/"$target" -max_total_time="${KZ_FUZZ_SECONDS:-10}" -seed=1 -rss_limit_mb=4096 "$corpus" "${seeds[@]}" 2>&1 | tee "$log"
  # A target that ended the process from inside (a fatal report) stopped fuzzing early: a failure too.
  if ! grep -qE '^Done [0-9]+ runs' "$log"; then
    echo "$target: ended before its run was done"
    exit 1
  fi
  rm -rf "$corpus" "$log"
done
