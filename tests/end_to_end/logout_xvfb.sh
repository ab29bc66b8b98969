#!/usr/bin/env bash
# Log-outs from a large world, as a player meets them, in a real window under Xvfb against
# "kz-testserver --house --still": on a 1280 x 1024 screen the world's window fills the work area
# (1280 x 992), the house designer's window stands at (50, 50) and the paperdoll beside the game area,
# both reaching past 640 x 480. The paperdoll's Log Out and the question's OK shrink the window to
# 640 x 480 while the cursor and the windows of the world were last drawn beyond that: the client
# shows the main menu in the small window, says nothing on its terminal, and goes on to the next
# round (several log-outs in one run); at the end it stops with code 0. Each step waits for the
# server's log line or the window's pixels and size, never a fixed time. Skipped (77) without Xvfb,
# xdotool or ImageMagick. KZ_LOGOUT_FRAME=DIR keeps the captures.
set -u
kz=$1
datagen=$2
server=$3
rounds=${KZ_LOGOUT_ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
export KZ_XVFB_SCREEN=${KZ_XVFB_SCREEN:-1280x1024x24}
use_xvfb "$0" "$@"
start_run "${KZ_LOGOUT_FRAME:-}"
start_testserver "$server" "$work" --house --still || fail "kz-testserver did not start on a free port"

near() { [ "$1" -ge $(($2 - 10)) ] && [ "$1" -le $(($2 + 10)) ]; }
# The designer's frame (the data set's art 22000, a flat (56, 40, 40)) and the question's OK button.
is_frame() { near "$1" 56 && near "$2" 40 && near "$3" 40; }
is_ok_green() { [ "$2" -gt 120 ] && [ "$1" -lt 60 ] && [ "$3" -lt 60 ]; }

# window_size_is WIDTH HEIGHT: the client's window has that size.
window_size_is() {
  local WIDTH HEIGHT X Y SCREEN WINDOW window
  window=$(newest_window Virelune)
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  wait_last_seen="${WIDTH:-?} x ${HEIGHT:-?}"
  [ "${WIDTH:-}" = "$1" ] && [ "${HEIGHT:-}" = "$2" ]
}
click() { xdotool mousemove --window "$(newest_window Virelune)" "$1" "$2" click 1; }

start_kz
for round in $(seq 1 "$rounds"); do
  enter_world "$round"
  wait_for_lines "$work/server.log" "house placed, designer opened" "$round" || fail "no house sent (round $round)"
  wait_until "the world's window of 1280 x 992" window_size_is 1280 992 || fail "the world's window did not grow"
  wait_for_pixel Virelune "$work/world$round.png" 60 120 is_frame "the customization window's frame" ||
    fail "no customization window (round $round)"
  wait_for_lines "$work/server.log" "paperdoll opened \\(0x88\\)" "$round" || fail "no paperdoll (round $round)"
  # The paperdoll stands at (645, 20); its Log Out button at (185, 98) inside it.
  wait_for_pixel Virelune "$work/doll$round.png" 880 127 is_grey "the paperdoll's Log Out button" ||
    fail "no Log Out button (round $round)"
  click 870 127
  # The question stands in the middle of the 1280 x 992 window, its OK at (669, 526).
  wait_for_pixel Virelune "$work/question$round.png" 660 526 is_ok_green "the question's OK" ||
    fail "no question after Log Out (round $round)"
  click 669 526
  shrunk_or_ended() { window_size_is 640 480 || ! kz_running; }
  wait_until "the window of 640 x 480 after the log-out" shrunk_or_ended || fail "the window did not shrink at log-out $round"
  kz_running || fail "kz ended at log-out $round"
  wait_for_pixel Virelune "$work/menu$round.png" 300 300 is_grey "the log-in panel after log-out $round" ||
    fail "no main menu after log-out $round"
  grep -q "display refused" "$work/kz.err" && fail "the display refused a request at log-out $round"
done
stop_kz
echo "log-outs from a large world under Xvfb: ok ($rounds)"
