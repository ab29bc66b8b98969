#!/usr/bin/env bash
# Measures what the idle client costs: the process's CPU time over wall time for 10 s in the main
# menu and 10 s standing in a quiet world, in a window under Xvfb (xvfb-run, xdotool and ImageMagick
# needed), and for 10 s headless (splash and main menu, SDL's dummy drivers). Builds what it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target kz kz_datagen_tool kz-testserver
seconds=${KZ_IDLE_SECONDS:-10}

# Headless: from the moment the window exists (its lock is held).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/tools/kz-datagen "$work/data" >/dev/null
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/kz -r "$work/data" >"$work/kz.out" 2>&1 &
pid=$!
until [ -e "$work/data/.window-Virelune.lock" ] && ! flock -n -x "$work/data/.window-Virelune.lock" true; do
  kill -0 "$pid" 2>/dev/null || { echo "kz ended early"; cat "$work/kz.out"; exit 1; }
  sleep 0.1
done
before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
start=$(date +%s%N)
sleep "$seconds"
after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
end=$(date +%s%N)
kill -TERM "$pid"
wait "$pid" || true
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v ns="$((end - start))" -v s="$seconds" \
  'BEGIN { printf "headless (splash, then main menu): %.1f%% of one core over %s s\n", 100 * t / hz / (ns / 1e9), s }'

# In a window: the targets are 2% in the main menu and 5% in the quiet world.
KZ_IDLE_SECONDS=$seconds KZ_IDLE_MENU_LIMIT=${KZ_IDLE_MENU_LIMIT:-2} KZ_IDLE_WORLD_LIMIT=${KZ_IDLE_WORLD_LIMIT:-5} \
  bash tests/end_to_end/idle_cpu_xvfb.sh build/kz build/tools/kz-datagen build/tests/kz-testserver
