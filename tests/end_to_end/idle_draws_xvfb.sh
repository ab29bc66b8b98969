#!/usr/bin/env bash
# What the idle client draws, counted by the client itself and not by the clock: with KZ_TRACE_FRAMES
# set, every frame that drew the gump layer or presented pixels says how many on stderr, with the
# frame's number (a frame in which nothing changed says nothing). Under Xvfb, in the main menu and
# standing in a quiet world (kz-testserver with "--still": nothing arrives once the world is entered
# and the client's first requests are answered), the pointer resting outside the window, over a
# stretch of the client's own frames (KZ_IDLE_FRAMES, default 40: about 4 s at full speed):
# - in the main menu only its blinking buttons change: every frame draws and presents at most a
#   button's rectangle (the log-in button's is the largest), and no more frames draw than they blink;
# - in the quiet world only the radar's player dot and the small blinking buttons change: every frame
#   draws and presents at most their rectangles, in at most seven frames in ten.
# Then no stale pixel: the middle of the quiet world's window, covered by another X window and
# uncovered, then with the window moved, shows what it showed before.
# Prints the counts; fails above them whatever the machine's load or the build's speed: the windows,
# the settling of the world included, are counted in frames, not seconds. Each step waits for its
# evidence (see xvfb_lib.sh). Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
frames_counted=${KZ_IDLE_FRAMES:-40}
# The blinking parts: the log-in button's art (its blink art is the same size, 156 x 42 at most in
# the data set), the small buttons (24 x 24) and the radar's picture (130 x 130). In the world a
# piece that animates on its own (a figure standing still, an animated tile) now and then redraws its
# cell: two of them at once, each well inside 64 x 64 pixels in the data set.
button_area=$((160 * 44))
small_button_area=$((24 * 24))
radar_area=$((130 * 130))
figure_area=$((64 * 64))
start_run ""
start_testserver "$server" "$work" --still || fail "kz-testserver did not start on a free port"

# frames_since LINE: the frame lines of kz's trace after line LINE of its stderr, as "NUMBER DRAWN
# PRESENTED".
frames_since() {
  tail -n "+$(($1 + 1))" "$work/kz.err" | sed -nE 's/^frame ([0-9]+) at [0-9]+ ms: drew ([0-9]+) px, presented ([0-9]+) px$/\1 \2 \3/p'
}
# times_since LINE: the same as "MILLISECONDS DRAWN PRESENTED", on the client's own clock.
times_since() {
  tail -n "+$(($1 + 1))" "$work/kz.err" | sed -nE 's/^frame [0-9]+ at ([0-9]+) ms: drew ([0-9]+) px, presented ([0-9]+) px$/\1 \2 \3/p'
}
last_time() { times_since 0 | awk '{ n = $1 } END { print n + 0 }'; }
times_reach() { [ "$(last_time)" -ge "$1" ]; }
# last_frame: the number of the last frame the trace reports (0 before the first).
last_frame() { frames_since 0 | awk '{ n = $1 } END { print n + 0 }'; }
# frames_reach NUMBER: the trace reports a frame numbered NUMBER or later.
frames_reach() { [ "$(last_frame)" -ge "$1" ]; }
# quiet_for LINE LIMIT COUNT: after line LINE of the trace, a frame drew more than LIMIT pixels, and
# COUNT frames have passed since the last such frame.
quiet_for() {
  frames_since "$1" | awk -v limit="$2" -v count="$3" '
    $2 > limit || $3 > limit { loud = $1 } { last = $1 }
    END { exit !(loud > 0 && last - loud >= count) }'
}
# count WHAT: over the next frames_counted frames of the client (by the trace's numbers), prints
# "WHAT: N frames drew D px (at most M a frame) and presented P px" and leaves the figures in frames,
# drawn, most and presented.
count() {
  local first
  first=$(last_frame)
  wait_last_seen=""
  wait_until "frame $((first + frames_counted)) in kz's trace" frames_reach $((first + frames_counted)) ||
    fail "kz's trace did not reach frame $((first + frames_counted)) ($1)"
  read -r frames drawn most presented mostPresented < <(frames_since 0 |
    awk -v from="$first" -v to=$((first + frames_counted)) '$1 > from && $1 <= to {
      d = $2; p = $3; n++; s += d; t += p; if (d > m) m = d; if (p > q) q = p }
      END { print n + 0, s + 0, m + 0, t + 0, q + 0 }')
  echo "$1: $frames frames drew $drawn px (at most $most a frame) and presented $presented px (at most $mostPresented a frame) over frames $((first + 1))-$((first + frames_counted))"
}

# count_time WHAT: the same over the next frames_counted steps of the client's clock (100 ms each, a
# frame's length at full speed): the main menu's loop sleeps through the steps with nothing to draw,
# so its frames' numbers do not count time.
count_time() {
  local first
  first=$(last_time)
  wait_last_seen=""
  wait_until "time $((first + 100 * frames_counted)) in kz's trace" times_reach $((first + 100 * frames_counted)) ||
    fail "kz's trace did not reach $((first + 100 * frames_counted)) ms ($1)"
  read -r frames drawn most presented mostPresented < <(times_since 0 |
    awk -v from="$first" -v to=$((first + 100 * frames_counted)) '$1 > from && $1 <= to {
      d = $2; p = $3; n++; s += d; t += p; if (d > m) m = d; if (p > q) q = p }
      END { print n + 0, s + 0, m + 0, t + 0, q + 0 }')
  echo "$1: $frames frames drew $drawn px (at most $most a frame) and presented $presented px (at most $mostPresented a frame) over $((100 * frames_counted)) ms"
}

export KZ_TRACE_FRAMES=1
start_kz
xdotool mousemove 1020 760
# The menu's first frames (the splash going, the pointer leaving) are over once the log-in panel shows,
# and they were drawn whole: a client that does not count its frames shows none here.
whole=$(frames_since 0 | awk '$2 >= 640 * 480' | wc -l)
[ "$whole" -ge 1 ] || fail "no frame of the splash or the menu was counted drawn whole (is KZ_TRACE_FRAMES read?)"
count_time "main menu"
[ "$most" -le "$button_area" ] || fail "a main menu frame drew $most px: more than the blinking button's $button_area"
[ "$mostPresented" -le "$button_area" ] || fail "a main menu frame presented $mostPresented px: more than the button's $button_area"
# The buttons blink on for two ticks and off for ten (a tick is a step of 50 ms), each change one
# frame: fewer than three frames in 100 ms steps of the client's clock draw.
[ "$frames" -le $((3 * frames_counted / 10 + 2)) ] || fail "$frames of $frames_counted main menu frames drew: more than the buttons' blink"

# The world's first frames (the log-in screens, the map streaming in, the windows of the layout
# opening, the answers to the client's first requests) are over once the trace has shown
# frames_counted frames in a row that drew no more than the idle world's parts after them: however
# long that takes on this machine.
entered=$(wc -l < "$work/kz.err")
enter_world
xdotool mousemove 1020 760
world_limit=$((radar_area + 2 * small_button_area + 2 * figure_area))
wait_last_seen=""
wait_until "$frames_counted frames in a row of the world drawing at most $world_limit px each" \
  quiet_for "$entered" "$world_limit" "$frames_counted" || fail "the world did not settle"
# Then the names over the figures' heads age away, once, a few seconds after they came: on a slow
# machine (a sanitizer build, a loaded one) later than on a fast one. The world is quiet once a whole
# counting window has no frame above the blinks; it must come within fifteen windows.
settled=0
for window in $(seq 15); do
  count "quiet world (settling)"
  if [ "$most" -le "$world_limit" ] && [ "$mostPresented" -le "$world_limit" ]; then settled=1; break; fi
done
[ "$settled" = 1 ] || fail "the world never settled: each of fifteen windows had a frame drawing more than the blinks"
count "quiet world"
[ "$most" -le "$world_limit" ] || fail "a quiet world frame drew $most px: more than the radar, two small buttons and two figures ($world_limit)"
[ "$mostPresented" -le "$world_limit" ] || fail "a quiet world frame presented $mostPresented px (limit $world_limit)"
# The dot blinks every few ticks and a button's blink changes twice in eleven ticks: at most seven
# frames in ten draw.
[ "$frames" -le $((7 * frames_counted / 10)) ] || fail "$frames of $frames_counted quiet world frames drew: more than the blinks"

# No stale pixel: a piece of the quiet world in the middle of the window (the standing player, away
# from the radar and the buttons), covered by another X window and uncovered, then with the window
# moved, shows again exactly what it showed before. Each step waits for the screen to show it.
eval "$(xdotool getwindowgeometry --shell "$(newest_window Virelune)" 2>/dev/null)"
middle=(Virelune $((WIDTH / 2 - 100)) $((HEIGHT / 2 - 60)) 200 120)
shown=$(region_signature "${middle[@]}") || fail "the middle of the window could not be read"
# The cover: ImageMagick's viewer showing a plain picture (the run needs ImageMagick already).
convert -size 300x200 xc:magenta "$work/cover.png" || fail "no cover picture"
display -geometry "+$((X + WIDTH / 2 - 150))+$((Y + HEIGHT / 2 - 100))" "$work/cover.png" &
cover_pid=$!
wait_for_change "${middle[@]}" "$shown" "the other window over the middle of kz's" || fail "the covering window did not show"
end_processes "$cover_pid"
shows_again() { [ "$(region_signature "${middle[@]}")" = "$shown" ]; }
wait_last_seen=""
wait_until "the middle of the window as before the cover" shows_again || fail "stale pixels where the other window lay"
xdotool windowmove "$(newest_window Virelune)" $((X + 37)) $((Y + 23))
moved() { eval "$(xdotool getwindowgeometry --shell "$(newest_window Virelune)" 2>/dev/null)"; [ "${X:-}" = "$1" ]; }
wait_until "the window moved" moved $((X + 37)) || fail "the window did not move"
wait_until "the middle of the moved window as before" shows_again || fail "stale pixels after the window moved"
echo "the middle of the window after a cover and a move: as before"

stop_kz
echo "idle draws: ok"
