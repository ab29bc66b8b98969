#!/usr/bin/env bash
# The mahjong table as a player meets it, in a real window under Xvfb against kz-testserver: in the
# world the window is enlarged to 1024 x 768, a double click on the table beside the player opens the
# board turned to the player's seat (the server seats him at seat 2); a tile of his own wall is dragged
# to a free point of the cloth and kz-testserver must log the move in its own frame, all 24 bytes;
# a right click on the cloth asks to leave, OK sends the leave. Each step waits for its evidence (the
# server's log line, a pixel of the window; see xvfb_lib.sh), never a fixed time. Skipped (77) without
# Xvfb, xdotool or ImageMagick. KZ_MAHJONG_FRAME=FILE keeps the frame of the open board.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "$([ -n "${KZ_MAHJONG_FRAME:-}" ] && dirname "$KZ_MAHJONG_FRAME")"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

# Into the world, as the front-end run does: Enter on the log-in screen, the first server, Enter on
# the character.
start_kz
enter_world
wait_for_pixel Virelune "$work/world.png" 340 60 is_green "grass at (340, 60)" || fail "no grass in the world"

# The board (670 x 670 at (5, 32)) is larger than the 640 x 480 game window: the client grows its
# window to the desktop's work area at the character's entry (the resize asks for the same size on a
# desktop that gives less). The window's black below the game area's right end, where the board's
# cloth comes but neither the paperdoll (top right) nor the radar, status or journal (bottom) stand,
# can only be captured from a window larger than 640 x 480.
window=$(newest_window Virelune)
xdotool windowsize "$window" 1024 768
is_black() { [ "$1" -lt 16 ] && [ "$2" -lt 16 ] && [ "$3" -lt 16 ]; }
beside_x=660 beside_y=600
wait_for_pixel Virelune "$work/enlarged.png" $beside_x $beside_y is_black "the enlarged window's black beside the world" || fail "the window was not enlarged"

# The table stands one cell south-west of the player: straight left of him on the screen.
window=$(newest_window Virelune)
xdotool mousemove --window "$window" 272 244 click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "received 0x06 use 0x40000300" || fail "the double click on the table sent no use"
wait_for_line "$work/server.log" "mahjong table opened" || fail "the server did not open the table"
# The cloth beyond the game window's right edge, and a tile of the own wall (the server's wall at
# x = 570, turned to the bottom): its first stack's top tile at (165, 570) on the board, upright.
cloth_at() { [ "$2" -gt 96 ] && [ "$1" -lt 60 ] && [ "$3" -lt 60 ]; }
not_cloth() { ! cloth_at "$@"; }
wait_for_pixel Virelune "$work/board.png" $beside_x $beside_y cloth_at "the board's cloth at ($beside_x, $beside_y)" || fail "no board"
wait_for_pixel Virelune "$work/board.png" $((5 + 165 + 5)) $((32 + 570 + 5)) not_cloth "the own wall's tile" || fail "no own wall at the bottom"
[ -n "${KZ_MAHJONG_FRAME:-}" ] && cp "$work/board.png" "$KZ_MAHJONG_FRAME"

# The top tile of the own wall's first stack (tile 35) dragged by its centre to the free point whose
# corner is (320, 400) in the view: (400, 330) in the server's frame, on the cloth (level 0).
window=$(newest_window Virelune)
xdotool mousemove --window "$window" $((5 + 175)) $((32 + 585)) mousedown 1
xdotool mousemove --window "$window" $((5 + 420)) $((32 + 470))
xdotool mousemove --window "$window" $((5 + 330)) $((32 + 415))
# The tile follows the pointer at the client's mouse ticks: released once it is shown there.
wait_for_pixel Virelune "$work/dragged.png" $((5 + 322)) $((32 + 402)) not_cloth "the dragged tile under the pointer" || { xdotool mouseup 1; fail "the tile did not follow the pointer"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "mahjong 0xDA sub 23: " || fail "the drag sent no tile move"
grep -q "mahjong 0xDA sub 23: DA 00 18 40 00 03 00 00 17 23 00 00 00 00 02 3A 01 E5 01 01 90 01 4A 00" "$work/server.log" ||
  fail "the tile move's bytes are not the move from (570, 485) level 1 to (400, 330) level 0"
wait_for_pixel Virelune "$work/moved.png" $((5 + 322)) $((32 + 402)) not_cloth "the tile at its new place" || fail "the tile is not where it was dropped"

# A right click on the cloth asks to leave; OK leaves (6) and the board goes.
xdotool mousemove --window "$window" $((5 + 640)) $((32 + 40)) click 3
# The box's light sage page over the pane's yellow at its centre; its OK button at the lower left.
wait_for_pixel Virelune "$work/leave.png" $((5 + 335)) $((32 + 330)) is_sage_panel "the leave box" || fail "no leave box"
xdotool mousemove --window "$window" $((5 + 250)) $((32 + 379)) click 1
wait_for_line "$work/server.log" "mahjong 0xDA sub 6: DA 00 09 40 00 03 00 00 06" || fail "OK on the leave box sent no leave"
wait_for_pixel Virelune "$work/left.png" $beside_x $beside_y is_black "the board gone" || fail "the board stayed after leaving"

stop_kz
echo "mahjong table under Xvfb: ok"
