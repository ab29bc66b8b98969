#!/usr/bin/env bash
# Builds everything and runs every test. KZ_SANITIZE=ON builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
sanitize=${KZ_SANITIZE:-OFF}
build=build
[ "$sanitize" = "ON" ] && build=build-asan
cmake -S . -B "$build" -G Ninja -DKZ_SANITIZE="$sanitize" >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
