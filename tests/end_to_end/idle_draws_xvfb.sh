#!/usr/bin/env bash
# What the idle client draws, counted by the client itself and not by the clock: with KZ_TRACE_FRAMES
# set, every frame that drew the gump layer or presented pixels says how many on stderr (a frame in
# which nothing changed says nothing). Under Xvfb, in the main menu and standing in a quiet world
# (kz-testserver with "--still": nothing arrives once the world is entered), the pointer resting
# outside the window, over a few seconds of each (KZ_IDLE_SECONDS, default 4):
# - in the main menu only its blinking buttons change: every frame draws and presents at most a
#   button's rectangle (the log-in button's is the largest), and no more frames draw than they blink;
# - in the quiet world only the radar's player dot and the small blinking buttons change: every frame
#   draws and presents at most their rectangles, a few times a second.
# Prints the counts; fails above them whatever the machine's load. Each step waits for its evidence
# (see xvfb_lib.sh); the counting windows are the only timed parts. Skipped (77) without Xvfb,
# xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
seconds=${KZ_IDLE_SECONDS:-4}
# The blinking parts: the log-in button's art (its blink art is the same size, 156 x 42 at most in
# the data set), the small buttons (24 x 24) and the radar's picture (130 x 130).
button_area=$((160 * 44))
small_button_area=$((24 * 24))
radar_area=$((130 * 130))
start_run ""
start_testserver "$server" "$work" --still || fail "kz-testserver did not start on a free port"

# frames_since LINE: the frame lines of kz's trace after line LINE of its stderr.
frames_since() { tail -n "+$(($1 + 1))" "$work/kz.err" | grep -E '^frame [0-9]+: drew [0-9]+ px, presented [0-9]+ px$'; }
# count WHAT: over the counting window, prints "WHAT: N frames drew D px (at most M a frame) and
# presented P px" and leaves the figures in frames, drawn, most and presented.
count() {
  local first
  first=$(wc -l < "$work/kz.err")
  sleep "$seconds"
  read -r frames drawn most presented mostPresented < <(frames_since "$first" |
    awk '{ d = $4; p = $7; n++; s += d; t += p; if (d > m) m = d; if (p > q) q = p } END { print n + 0, s + 0, m + 0, t + 0, q + 0 }')
  echo "$1: $frames frames drew $drawn px (at most $most a frame) and presented $presented px (at most $mostPresented a frame) over $seconds s"
}

export KZ_TRACE_FRAMES=1
start_kz
xdotool mousemove 1020 760
# The menu's first frames (the splash going, the pointer leaving) are over once the log-in panel shows,
# and they were drawn whole: a client that does not count its frames shows none here.
whole=$(frames_since 0 | awk '$4 >= 640 * 480' | wc -l)
[ "$whole" -ge 1 ] || fail "no frame of the splash or the menu was counted drawn whole (is KZ_TRACE_FRAMES read?)"
count "main menu"
[ "$most" -le "$button_area" ] || fail "a main menu frame drew $most px: more than the blinking button's $button_area"
[ "$mostPresented" -le "$button_area" ] || fail "a main menu frame presented $mostPresented px: more than the button's $button_area"
# The buttons blink on for a tick and off for ten, each change one frame.
[ "$frames" -le $((3 * seconds + 2)) ] || fail "$frames main menu frames drew: more than the buttons' blink"

enter_world
xdotool mousemove 1020 760
# The world's first frames (the map streaming in, the windows of the layout opening) are over once
# the server has nothing more to send: it logs its last reply to the entering client.
wait_for_lines "$work/server.log" "entered the world" 1 || fail "the character did not enter the world"
world_limit=$((radar_area + 2 * small_button_area))
# Then the names over the figures' heads age away, once, a few seconds after they came: on a slow
# machine (a sanitizer build, a loaded one) later than on a fast one. The world is quiet once a whole
# counting window has no frame above the blinks; it must come within a minute.
settled=0
for window in $(seq $((60 / seconds))); do
  count "quiet world (settling)"
  if [ "$most" -le "$world_limit" ]; then settled=1; break; fi
done
[ "$settled" = 1 ] || fail "the world never settled: every window of a minute had a frame drawing more than the blinks"
count "quiet world"
[ "$most" -le "$world_limit" ] || fail "a quiet world frame drew $most px: more than the radar and two small buttons ($world_limit)"
[ "$mostPresented" -le "$world_limit" ] || fail "a quiet world frame presented $mostPresented px (limit $world_limit)"
# The dot blinks every few ticks and a button's blink changes twice in eleven ticks: at most a frame
# in two (a frame every 76 ms).
[ "$frames" -le $((seconds * 7)) ] || fail "$frames quiet world frames drew: more than the blinks"

stop_kz
echo "idle draws: ok"
