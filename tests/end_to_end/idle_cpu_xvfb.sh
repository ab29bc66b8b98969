#!/usr/bin/env bash
# What the client costs while nothing happens: the process's CPU time over the wall time of a
# measuring window, headless (SDL's dummy drivers) from the splash into the main menu with the music
# off (nothing plays, so the sound device rests), then in a real window under Xvfb in the main menu
# (the theme plays) and with the player standing in the world (the town's music and the ambient loop
# play), against kz-testserver started with "--still" (nothing arrives once the world is entered).
# Prints the figures ("main menu: 0.8% of one core over 10 s", with the main thread's and the sound
# device thread's shares) and fails above the limits
# (KZ_IDLE_MENU_LIMIT and KZ_IDLE_WORLD_LIMIT in percent of one core; generous by default, for a
# loaded machine and the sanitizer build). KZ_IDLE_SECONDS is the measuring window (default 4).
# Each step waits for its evidence (see xvfb_lib.sh); the measuring window itself is the only timed
# part. Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
seconds=${KZ_IDLE_SECONDS:-4}
menu_limit=${KZ_IDLE_MENU_LIMIT:-30}
world_limit=${KZ_IDLE_WORLD_LIMIT:-60}
start_run ""
start_testserver "$server" "$work" --still || fail "kz-testserver did not start on a free port"

# CPU time (user and system) in clock ticks: of every thread of the process, and of its main thread.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
main_ticks() { awk '{ print $14 + $15 }' "/proc/$1/task/$1/stat"; }
# ... and of SDL's sound device thread (0 while it has none).
audio_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    case $(cat "$task/comm" 2>/dev/null) in SDLAudio*) awk '{ print $14 + $15 }' "$task/stat" ;; esac
  done | awk '{ s += $1 } END { print s + 0 }'
}
# ... and of every thread: "TID NAME TICKS" a line.
thread_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" -v name="$(tr ' ' _ < "$task/comm" 2>/dev/null)" '{ print tid, name, $14 + $15 }' "$task/stat" 2>/dev/null
  done
}
# share TICKS NANOSECONDS: the ticks as a percentage of one core over the time.
share() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v ns="$2" 'BEGIN { printf "%.1f", 100 * t / hz / (ns / 1e9) }'; }
# measure WHAT LIMIT: the client's share of one core over the measuring window; fails above LIMIT.
measure() {
  local before main_before audio_before after main_after audio_after start end total
  before=$(cpu_ticks "$kz_pid")
  main_before=$(main_ticks "$kz_pid")
  audio_before=$(audio_ticks "$kz_pid")
  threads_before=$(thread_ticks "$kz_pid")
  start=$(date +%s%N)
  sleep "$seconds"
  after=$(cpu_ticks "$kz_pid")
  main_after=$(main_ticks "$kz_pid")
  audio_after=$(audio_ticks "$kz_pid")
  threads_after=$(thread_ticks "$kz_pid")
  end=$(date +%s%N)
  total=$(share "$((after - before))" "$((end - start))")
  echo "$1: $total% of one core over $seconds s (the main thread $(share "$((main_after - main_before))" "$((end - start))")%," \
    "the sound device $(share "$((audio_after - audio_before))" "$((end - start))")%)"
  # Every thread that ran meanwhile, with its share: where the rest goes.
  printf '%s\n%s\n' "$threads_before" "$threads_after" | awk -v hz="$(getconf CLK_TCK)" -v ns="$((end - start))" '
    !($1 in first) { first[$1] = $3; name[$1] = $2; next }
    $3 > first[$1] { printf "  thread %s (%s): %.1f%%\n", $1, name[$1], 100 * ($3 - first[$1]) / hz / (ns / 1e9) }'
  awk -v s="$total" -v l="$2" 'BEGIN { exit !(s <= l) }' || fail "$1 took $total% of one core (limit $2%)"
}

# Headless first (SDL's dummy drivers), from the moment its window exists: the splash, then the menu,
# the music off.
window_held() { [ -e "$work/data/.window-Virelune.lock" ] && ! flock -n -x "$work/data/.window-Virelune.lock" true; }
sed -i 's/^Music=.*/Music=off/' "$work/data/kz.cfg"
SDL_VIDEODRIVER=dummy "$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
kz_pid=$!
wait_until "the headless window" eval 'window_held || ! kz_running' || fail "kz opened no headless window"
kz_running || fail "kz ended headless"
measure "headless, music off (splash, then main menu)" "$menu_limit"
stop "$kz_pid" && [ "$stopped_code" -eq 0 ] || fail "the headless kz did not end cleanly"
kz_pid=""
sed -i 's/^Music=.*/Music=on/' "$work/data/kz.cfg"

start_kz
# The pointer rests outside the window: no input arrives while measuring.
xdotool mousemove 1020 760
measure "main menu" "$menu_limit"

enter_world
# Quiet once the world is drawn: the entry's own work (the map streamed in, the first full frames)
# lasts longer than the server's last message on a loaded machine and is not what is measured.
wait_for_pixel Virelune "$work/world.png" 205 45 is_blue "water at (205, 45)" || fail "no water in the world"
xdotool mousemove 1020 760
measure "quiet world" "$world_limit"

stop_kz
echo "idle cpu: ok"
