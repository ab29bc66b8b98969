#!/usr/bin/env bash
# The house designer as a player meets it, in a real window under Xvfb against "kz-testserver
# --house": the server raises the player's house and opens the tool, whose window stands at (50, 50);
# a click on the first wall style and on its plain wall piece arms the tool, and a click on the cell
# east of the player places the wall: kz-testserver logs command 6 with its exact 25 bytes. On the
# design page Commit sends command 4 (10 bytes). Each step waits for kz-testserver's log line or the
# window's pixels, never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_HOUSE_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_HOUSE_FRAME:-}"
start_testserver "$server" "$work" --house || fail "kz-testserver did not start on a free port"

start_kz
enter_world
wait_for_line "$work/server.log" "house placed, designer opened" || fail "no house sent"
window=$(newest_window Virelune)

# The window's frame: its left end (the data set's art 22000, a flat (56, 40, 40)) from (50, 67).
near() { [ "$1" -ge $(($2 - 10)) ] && [ "$1" -le $(($2 + 10)) ]; }
is_frame() { near "$1" 56 && near "$2" 40 && near "$3" 40; }
wait_for_pixel Virelune "$work/opened.png" 60 120 is_frame "the customization window's frame" || fail "no customization window"

# The first wall style (the first thumbnail, from (132, 36) inside the window), then its plain wall
# (the fourth slot of the pieces page).
xdotool mousemove --window "$window" $((50 + 132 + 20)) $((50 + 36 + 20)) click 1
xdotool mousemove --window "$window" $((50 + 132 + 3 * 47 + 20)) $((50 + 36 + 20)) click 1
# The cell east of the player: the player stands at the game area's middle (320, 240) on floor 1, 7
# above the house, whose floor plane the pointer is moved onto (4 rows a unit: 28 rows up).
xdotool mousemove --window "$window" $((320 + 22)) $((240 + 22 - 28))
xdotool mousemove --window "$window" $((320 + 22)) $((240 + 22 - 28 + 1)) click 1
wall="house command 6 14595 3 0 \\(25 bytes: D7 00 19 00 00 00 01 00 06 00 00 00 39 03 00 00 00 00 03 00 00 00 00 00 0A\\)"
wait_for_line "$work/server.log" "$wall" || fail "the click placed no wall east of the player"

# The design page (the button at (69, 100)), then Commit (its caption's button at (390, 50)).
xdotool mousemove --window "$window" $((50 + 69 + 10)) $((50 + 100 + 10)) click 1
xdotool mousemove --window "$window" $((50 + 390 + 40)) $((50 + 50 + 8)) click 1
wait_for_line "$work/server.log" "house command 4 \\(10 bytes: D7 00 0A 00 00 00 01 00 04 0A\\)" || fail "Commit sent no command 4"

stop_kz
echo "house designer under Xvfb: ok"
