#!/usr/bin/env bash
# Acting on the world as a player does, in a real window under Xvfb against kz-testserver: the README's
# road through the chest (chest_road.sh: a double click on the chest beside the player opens its
# window with the shirt where the server put it; the shirt is dragged out of the window onto the
# ground, 0x07 and 0x08 logged, and back into the window, 0x08 into the chest); the player's status
# window (the layout's, filled from the server's 0x11) closes on a right click. Ctrl and Shift show
# the name plates over the mobiles; the candle's use raises a target cursor that a click on the chest
# answers (0x6C); a drag off the vendor pulls out his status bar (0x34 kind 4). After Alt is pressed
# and let go a plain click on the vendor is a single click, not a follow; the pointer resting on the
# chest shows its property popup beside it.
# Each step waits for its evidence (the server's log line, a pixel of the window; see xvfb_lib.sh),
# never a fixed time.
# Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_ACTIONS_SHOTS=FOLDER keeps the captures.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
. "$here/chest_road.sh"
use_xvfb "$0" "$@"
start_run "${KZ_ACTIONS_SHOTS:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

# Into the world, as the front-end run does.
start_kz
enter_world
# The world as the player sees it: the pool to the north-west (below the menubar) and grass east of it.
wait_for_pixel Virelune "$work/world.png" 210 50 is_blue "water at (210, 50)" || fail "no water in the world"
wait_for_pixel Virelune "$work/world.png" 500 100 is_green "grass at (500, 100)" || fail "no grass in the world"
window=$(newest_window Virelune)

# The README's road: the chest opened, the shirt dragged out onto the grass and back (chest_road.sh).
walk_chest_road

# The player's status window stands just below the game area (is_status_grey), and closes on a
# right click.
not_status_grey() { ! is_status_grey "$@"; }
wait_for_pixel Virelune "$work/status.png" 300 560 is_status_grey "the status window at (300, 560)" || fail "no status window below the game area"
xdotool mousemove --window "$window" 300 560 click 3 mousemove --window "$window" 600 120
wait_for_pixel Virelune "$work/status-closed.png" 300 560 not_status_grey "the status window gone from (300, 560)" || fail "the status window did not close on a right click"

# Ctrl and Shift held: plates over the mobiles, each mobile's name asked for (0x98). The vendor stands
# north-east of the player (his figure at x 341, y 135-170); his plate is drawn just above his head.
window=$(newest_window Virelune)
xdotool mousemove --window "$window" 600 120
above_vendor=$(region_signature Virelune 300 116 80 14)
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool keydown ctrl shift
wait_for_line "$work/server.log" "name sent for 0x00000500" || { xdotool keyup ctrl shift; fail "the plates asked for no name"; }
wait_for_change Virelune 300 116 80 14 "$above_vendor" "a plate over the vendor" || { xdotool keyup ctrl shift; fail "no plate over the vendor"; }
xdotool keyup ctrl shift
plates_gone() { [ "$(region_signature Virelune 300 116 80 14)" = "$above_vendor" ]; }
wait_until "the plates gone with the keys" plates_gone || fail "the plates stayed after Ctrl and Shift were let go"

# The candle on the grass north of the player (its 6 x 20 picture at 338-343 x 218-237, right of him): a double click
# uses it, the server raises a target cursor (0x6C), and a click on the chest answers it.
xdotool mousemove --window "$window" 341 226 click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "received 0x06 use 0x40000010" || fail "the double click on the candle sent no use"
wait_for_line "$work/server.log" "target cursor raised" || fail "the server raised no target cursor"
# The pointer becomes the target: its cross reaches 9 pixels left of the hot spot, where the arrow
# has nothing.
xdotool mousemove --window "$window" 600 120
is_cursor_grey() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 150 ]; }
wait_for_pixel Virelune "$work/target.png" 591 120 is_cursor_grey "the target cursor's cross at (591, 120)" || fail "no target cursor shown"
xdotool mousemove --window "$window" 296 270 click 1
wait_for_line "$work/server.log" "target answered: 0x40000020" || fail "the click on the chest answered no target"

# A status bar pulled off the vendor: a press on him and a move of more than 4 pixels ask for his
# status (0x34 kind 4); the bar follows the pointer, centred on it, and stays where it is let go.
at_drop=$(region_signature Virelune 450 70 40 20)
xdotool mousemove --window "$window" 341 155 mousedown 1
xdotool mousemove --window "$window" 360 140
wait_for_line "$work/server.log" "status request kind 4 for 0x00000500" || { xdotool mouseup 1; fail "the drag off the vendor asked for no status"; }
xdotool mousemove --window "$window" 420 100
xdotool mousemove --window "$window" 470 80
wait_for_change Virelune 450 70 40 20 "$at_drop" "the vendor's bar under the pointer at (470, 80)" || { xdotool mouseup 1; fail "no bar followed the pointer"; }
xdotool mouseup 1
xdotool mousemove --window "$window" 600 120
wait_for_line "$work/server.log" "status sent for 0x00000500" || fail "the server sent no status for the vendor"
bar_stays() { [ "$(region_signature Virelune 450 70 40 20)" != "$at_drop" ]; }
wait_until "the vendor's bar at (470, 80) after the release" bar_stays || fail "the bar went with the release"

# Keys as they are: Alt pressed and let go leaves no Alt behind. A plain click on the vendor then is
# a single click (the server serves property lists, so instead of a look request it asks for his
# context menu), not a follow; and it is whole, though it is the game area's first click since the
# press that pulled the bar.
asked_before=$(grep -c "context menu asked for 0x00000500" "$work/server.log")
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool keydown alt
xdotool keyup alt
xdotool mousemove --window "$window" 341 155 click 1
wait_for_lines "$work/server.log" "context menu asked for 0x00000500" $((asked_before + 1)) ||
  fail "a plain click on the vendor after Alt was let go did not ask for his menu (a stale Alt follows him)"

# The pointer resting on the chest shows its property popup beside it ("Follow Mouse": left of and
# below the pointer), in the popup's background (gump art 9274, a dark teal); moving away hides it.
# A moment later the chest's help opens centred on the pointer, over the popup's place, and the
# popup goes while the pointer rests on the help: the popup is watched for from before the rest.
xdotool mousemove --window "$window" 600 120
popup_teal="r>=33,r<=49,g>=49,g<=65,g==b"
# popup_ink IMAGE: the pixels of the popup's background left of and below the chest's point.
popup_ink() {
  pixel_list "$1" 90x40+206+272 |
    awk -F'[,:() ]+' '$1 ~ /^[0-9]+$/ && $3 >= 33 && $3 <= 49 && $4 >= 49 && $4 <= 65 && $4 == $5 { n++ } END { print n + 0 }'
}
popup_gone() {
  capture_window Virelune "$work/popup-gone.png" || return 1
  local ink
  ink=$(popup_ink "$work/popup-gone.png")
  wait_last_seen="$ink popup pixels"
  [ "$ink" -lt 40 ]
}
wait_until "no popup by the chest before the pointer rests there" popup_gone || fail "popup colours by the chest before any hover"
start_watch Virelune "$work/popup-gone.png" "$work/popup.txt" "90x40+206+272:40:$popup_teal" || fail "the watcher of the popup did not start"
xdotool mousemove --window "$window" 296 270
watched "$watch_pid" "$work/popup.txt" || fail "resting on the chest showed no property popup"
xdotool mousemove --window "$window" 600 120
wait_until "the popup gone with the pointer" popup_gone || fail "the popup stayed after the pointer left the chest"

stop_kz
echo "world actions under Xvfb: ok"
