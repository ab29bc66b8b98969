#!/usr/bin/env bash
# What the client sounds like, heard through SDL's disk driver under Xvfb: once the main menu shows, the
# captured output holds the theme (the data set's tune 1, an MP3 made at -20 dBFS: its A4 clearly
# above a 1 kHz tone, and nothing near half scale); after logging in, once kz-testserver has sent the
# test tone at the player's cell, a half second of it holds samples above half scale at 1 kHz, which
# only that full-scale tone of one second reaches. Every step waits for its evidence (xvfb_lib.sh), never a fixed time.
# Skipped (77) without Xvfb, xdotool, ImageMagick or lame (without lame the set has no MP3 music).
set -u
kz=$1
datagen=$2
server=$3
probe=$4
here=$(cd "$(dirname "$0")" && pwd)
command -v lame >/dev/null || { echo "lame missing (no digital music in the data set): skipped"; exit 77; }
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run
capture="$work/capture.raw"
fail_extra() { echo "--- capture"; "$probe" "$capture" 0 0 440 1000 2>&1; }
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"


# probe_value FROM NAME [HZ...]: one figure of the capture from byte FROM to its end.
probe_value() {
  local from=$1 name=$2
  shift 2
  "$probe" "$capture" "$from" 0 "$@" 2>/dev/null | awk -v n="$name" '$1 == n { print int($2) }'
}
capture_bytes() { stat -c %s "$capture" 2>/dev/null || echo 0; }

# The theme: audible, below half scale, and its A4 (440 Hz) at least four times the 1 kHz content.
theme_heard() {
  local peak a440 a1000
  peak=$(probe_value "$menu_at" peak)
  a440=$(probe_value "$menu_at" 440 440 1000)
  a1000=$(probe_value "$menu_at" 1000 440 1000)
  wait_last_seen="peak ${peak:-?}, 440 Hz ${a440:-?}, 1 kHz ${a1000:-?}"
  [ -n "$peak" ] && [ -n "$a440" ] && [ -n "$a1000" ] || return 1
  [ "$peak" -ge 1000 ] && [ "$peak" -lt 16384 ] && [ "$a440" -ge 40 ] && [ "$a440" -gt $((4 * a1000)) ]
}
# The tone: in some half second of the capture after tone_from, above half scale, its 1 kHz at least
# four times the 440 Hz of the music beside it. It sounds for one second: measured over everything
# captured since tone_from it would weigh less the longer the log-in and the world entry took, and on
# a loaded machine fall below the music for good while the capture grows.
tone_heard() {
  local seen
  seen=$("$probe" --each "$half_second" "$capture" "$tone_from" 440 1000 2>/dev/null |
    awk '{ peak = $4; a440 = $6; a1000 = $8; score = a1000 - 4 * a440
           if (peak > 16384 && a1000 > 4 * a440) heard = 1
           if (n++ == 0 || score > best) { best = score; seen = sprintf("peak %d, 440 Hz %d, 1 kHz %d", peak, a440, a1000) } }
         END { print (heard ? "yes" : "no") " " (n ? "the best half second: " seen : "nothing captured yet") }')
  wait_last_seen=${seen#* }
  [ "${seen%% *}" = yes ]
}
half_second=$((44100 * 4 / 2))

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" start_kz
# The theme starts as the menu opens (the first start has no intro movie); nothing before it sounds.
menu_at=0
wait_until "the theme in the captured audio" theme_heard || fail "the menu's theme was not heard"
echo "theme heard: $wait_last_seen"

log_in_to_characters
# Everything the tone can be in is captured after this point.
tone_from=$(capture_bytes)
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "entered the world" || fail "the character did not enter the world"
wait_for_line "$work/server.log" "test tone 1487 sent at the player's cell" || fail "kz-testserver sent no test tone"
wait_until "the test tone in the captured audio" tone_heard || fail "the test tone was not heard"
echo "tone heard: $wait_last_seen"

stop_kz
echo "sound under Xvfb: ok"
