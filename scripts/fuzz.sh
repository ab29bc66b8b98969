#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang and the sanitizers into build-fuzz and runs each
# for KZ_FUZZ_SECONDS (default 10). Skipped when clang is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzz targets skipped"
  exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKZ_SANITIZE=ON -DKZ_BUILD_TESTS=OFF \
  -DKZ_BUILD_BENCH=OFF >/dev/null
targets=()
for source in fuzz/*.cpp; do targets+=("fuzz_$(basename "$source" .cpp)"); done
cmake --build build-fuzz --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus=$(mktemp -d)
  log=$(mktemp)
  build-fuzz/fuzz/"$target" -max_total_time="${KZ_FUZZ_SECONDS:-10}" -seed=1 -rss_limit_mb=4096 "$corpus" 2>&1 | tee "$log"
  # A target that ended the process from inside (a fatal report) stopped fuzzing early: a failure too.
  if ! grep -qE '^Done [0-9]+ runs' "$log"; then
    echo "$target: ended before its run was done"
    exit 1
  fi
  rm -rf "$corpus" "$log"
done
