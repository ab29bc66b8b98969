#!/usr/bin/env bash
# The window layout from one world entry to the next, in a real window under Xvfb against
# kz-testserver: the first entry opens the default layout's status window below the 640 x 480 game
# area, in the main window grown to the screen; closing the window in the world saves the layout and
# quits; kz started again enters the world and shows the status window where it stood at quit (not
# pushed into the game area). Each step waits for its evidence (a log line, the layout file, pixels
# of the window), never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_LAYOUT_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_LAYOUT_FRAME:-}"
start_testserver "$server" "$work" --still || fail "kz-testserver did not start on a free port"

# The status window's plain background (is_status_grey), where no text is drawn: near its top-left
# and top-right corners and low at its left.
status_points=("20 495" "430 495" "30 655")
# The first point waited for, then the others read from the same capture.
status_shown() {
  local image=$1 what=$2 point r g b
  wait_for_pixel Virelune "$image" ${status_points[0]} is_status_grey "$what" || return 1
  for point in "${status_points[@]:1}"; do
    read -r r g b <<< "$(pixel_of "$image" $point)"
    is_status_grey "$r" "$g" "$b" || { echo "($point) shows $r $g $b" >&2; return 1; }
  done
}

start_kz
enter_world
status_shown "$work/layout_first.png" "the status window below the game area" ||
  fail "no status window below the game area at the first entry"

# Closing the window in the world saves the layout, then kz quits.
kill -TERM "$kz_pid"  # the client turns it into the window's close request
wait_for_exit "$kz_pid" || fail "kz did not end after the close request"
kz_pid=""
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
[ -s "$layout" ] || fail "no layout saved at quit"

start_kz
enter_world 2
status_shown "$work/layout_again.png" "the status window where it was at quit" ||
  fail "the status window is not where it was at quit"

kill -TERM "$kz_pid"
wait_for_exit "$kz_pid" || fail "kz did not end after the second close request"
kz_pid=""
echo "layout kept: ok"
