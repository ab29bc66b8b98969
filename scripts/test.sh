#!/usr/bin/env bash
# Builds everything and runs every test. KZ_SANITIZE=ON builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan, with clang when it is installed (CXX chooses another
# compiler) and linked by lld: that build also holds the fuzz targets, and ctest runs each of them
# briefly. KZ_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=${KZ_SANITIZE:-OFF}
build=${KZ_BUILD_DIR:-build}
compilers=()
if [ "$sanitize" = "ON" ]; then
  build=${KZ_BUILD_DIR:-build-asan}
  bash scripts/deps.sh clang lld
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
else
  bash scripts/deps.sh
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The tests' resource plan: two slots a core. A test that keeps a core busy (a test program, a fuzz
# run, a benchmark) takes two; an end-to-end run, which mostly waits on the client, takes one, so
# the end-to-end runs go beside the others without taking a fuzz run's core. The build names the
# plan's file to ctest.
slots=$((2 * $(nproc)))
mkdir -p "$build"
plan="$PWD/$build/ctest-resources.json"
printf '{"version":{"major":1,"minor":0},"local":[{"cpus":[{"id":"0","slots":%d}]}]}\n' "$slots" > "$plan"
# Both builds compile in batches, as scripts/run.sh builds build/ too, so that either script builds on
# what the other left.
cmake -S . -B "$build" -G Ninja -DKZ_SANITIZE="$sanitize" -DKZ_UNITY_BUILD=ON "${compilers[@]}" "${launcher[@]}" \
  -DCTEST_RESOURCE_SPEC_FILE="$plan" -DKZ_TEST_CORES="$(nproc)" >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j"$slots" --timeout 300
