#!/usr/bin/env bash
# Builds the client, writes the synthetic data set and runs the client on it. Without a display the
# client runs headless (SDL's dummy drivers); stop it with Ctrl-C or by closing its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
build/tools/kz-datagen build/data
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
exec build/kz -r build/data "$@"
