#!/usr/bin/env bash
# Measures what the idle client costs: the process's CPU time over wall time for 10 s (KZ_IDLE_SECONDS)
# headless (splash and main menu), then in a window under Xvfb in the main menu and standing in a
# quiet world (Xvfb, xdotool and ImageMagick needed), against the targets of 0.5% of one core in
# the main menu and 1% in the quiet world (with one busy process per core beside it; 0.3% and 0.5% on
# an idle machine). Builds what it runs, in build/ as scripts/run.sh builds it (or KZ_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKZ_UNITY_BUILD=ON >/dev/null
cmake --build "$build" --target kz kz_datagen_tool kz-testserver kz-screen-watch
KZ_IDLE_SECONDS=${KZ_IDLE_SECONDS:-10} KZ_IDLE_MENU_LIMIT=${KZ_IDLE_MENU_LIMIT:-0.5} \
  KZ_IDLE_WORLD_LIMIT=${KZ_IDLE_WORLD_LIMIT:-1} \
  bash tests/end_to_end/idle_cpu_xvfb.sh "$build"/kz "$build"/tools/kz-datagen "$build"/tests/kz-testserver
