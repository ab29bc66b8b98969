#!/usr/bin/env bash
# Builds the client, the data generator and the loopback server (the tests and benchmarks are left to
# scripts/test.sh), writes the synthetic data set and runs the client on it. Without a display the
# client runs headless (SDL's dummy drivers); stop it with Ctrl-C or by closing its window. A loopback
# login and game server (kz-testserver) runs beside it on 127.0.0.1 until the client ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A first build from nothing: batched, it compiles in about half the time (scripts/test.sh builds the
# same folder the same way; a developer's own build folder compiles a source at a time). KZ_BUILD_DIR
# names another build folder (the test run of the scripts runs this one on the tests' build).
build=${KZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKZ_UNITY_BUILD=ON >/dev/null
cmake --build "$build" --target kz kz_datagen_tool kz-testserver
"$build"/tools/kz-datagen "$build"/data
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
# The loopback login and game server the generated login.cfg points at, stopped with the script. It
# logs every step and message to a file, leaving the terminal to the client.
"$build"/tests/kz-testserver 7775 --panel --ping-echo --tour > "$build"/kz-testserver.log 2>&1 &
server_pid=$!
echo "kz-testserver runs on 127.0.0.1:7775; its log: $build/kz-testserver.log"
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
"$build"/kz -r "$build"/data "$@"
