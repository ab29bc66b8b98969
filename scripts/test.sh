#!/usr/bin/env bash
# Builds everything and runs every test. KZ_SANITIZE=ON builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan, with clang when it is installed (CXX chooses another
# compiler): that build also holds the fuzz targets, and ctest runs each of them briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=${KZ_SANITIZE:-OFF}
build=build
compilers=()
if [ "$sanitize" = "ON" ]; then
  build=build-asan
  bash scripts/deps.sh clang
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
else
  bash scripts/deps.sh
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DKZ_SANITIZE="$sanitize" "${compilers[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
