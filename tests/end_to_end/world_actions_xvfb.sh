#!/usr/bin/env bash
# Acting on the world as a player does, in a real window under Xvfb against kz-testserver: a double
# click on the chest beside the player opens its window (0x06 logged, the server answers 0x24 and 0x3C)
# with the shirt where the server put it; the shirt is dragged out of the window onto the ground (0x07
# and 0x08 into 0xFFFFFFFF logged) and from the ground back into the window (0x08 into the chest);
# the player's status window (the layout's, filled from the server's 0x11) closes on a right click.
# Ctrl and Shift show the name plates over the mobiles; the candle's use raises a target cursor that a
# click on the chest answers (0x6C); a drag off the vendor pulls out his status bar (0x34 kind 4).
# After Alt is pressed and let go a plain click on the vendor is a single click, not a follow; the
# pointer resting on the chest shows its property popup beside it.
# Each step waits for its evidence (the server's log line, a pixel of the window; see xvfb_lib.sh),
# never a fixed time.
# Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_ACTIONS_SHOTS=FOLDER keeps the captures.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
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

# The chest stands one cell south of the player: down and left of him on the screen. The grass does
# not prove that the client has placed it yet: the double click waits for the bag's brown where it
# lands.
is_brown() { [ "$1" -gt "$2" ] && [ "$2" -gt "$3" ]; }
wait_for_pixel Virelune "$work/chest.png" 296 270 is_brown "the chest at (296, 270)" || fail "no chest drawn"
xdotool mousemove --window "$window" 296 270 click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "received 0x06 use 0x40000020" || fail "the double click on the chest sent no use"
wait_for_line "$work/server.log" "chest opened" || fail "the server did not open the chest"
# The window's grey picture over the grass at its top right.
wait_for_pixel Virelune "$work/opened.png" 200 60 is_grey "the chest's window at (200, 60)" || fail "no chest window"
# The shirt where the server put it: not the window's grey.
not_grey() { ! is_grey "$@"; }
wait_for_pixel Virelune "$work/opened.png" 111 122 not_grey "the shirt in the window at (111, 122)" || fail "no shirt in the window"

# shirt_point IMAGE X Y W H: prints "x y", the centre of the pixels of the shirt's hued grey (blue above
# red and green, red at least 90: neither grass, water nor the pointer's white) in the area, when there
# are at least 20 of them.
shirt_point() {
  pixel_list "$1" "$4x$5+$2+$3" |
    awk -F'[,:() ]+' -v X="$2" -v Y="$3" '$3 >= 90 && $5 > $3 && $5 > $4 && $1 ~ /^[0-9]+$/ { sx += $1; sy += $2; n++ }
      END { if (n >= 20) print int(sx / n) + X, int(sy / n) + Y }'
}
# carried_at NAME X Y W H WHAT: waits until a capture shows the carried shirt's colour in the area
# (it follows the pointer), so that a release lands where the picture was drawn.
carried_at() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  carried_shows() {
    capture_window Virelune "$work/$name.png" || return 1
    local at
    at=$(shirt_point "$work/$name.png" "$x" "$y" "$w" "$h")
    wait_last_seen=${at:-no shirt colour}
    [ -n "$at" ]
  }
  wait_until "$6" carried_shows
}

# The window (art 60, its corner at 32, 32) shows the pile at 40, 60 and the shirt at 70, 80 (an 18 x
# 20 picture, hued 0x22). The shirt is lifted by a press and a move of more than 4 pixels; it follows
# the pointer, and is dropped on the grass one cell west of the player.
xdotool mousemove --window "$window" 111 122 mousedown 1
xdotool mousemove --window "$window" 130 140
wait_for_line "$work/server.log" "received 0x07 lift 0x40000022 amount 1" || { xdotool mouseup 1; fail "the drag sent no lift"; }
xdotool mousemove --window "$window" 250 200
xdotool mousemove --window "$window" 250 222
carried_at carried 230 195 70 50 "the carried shirt drawn at (250, 222)" || { xdotool mouseup 1; fail "the carried shirt did not follow the pointer"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "received 0x08 drop 0x40000022 at [0-9]+, [0-9]+, -?[0-9]+ into 0xFFFFFFFF" || fail "the drop on the ground sent no 0x08"
xdotool mousemove --window "$window" 600 120                               # the pointer out of the way
# The window no longer shows the shirt; the shirt lies on the grass where it was dropped (the
# server put it there with 0x1A).
wait_for_pixel Virelune "$work/dropped.png" 111 122 is_grey "the window without the shirt" || fail "the shirt stayed in the window"
shirt_on_ground() {
  capture_window Virelune "$work/dropped.png" || return 1
  shirt_at=$(shirt_point "$work/dropped.png" 230 195 70 50)
  wait_last_seen=${shirt_at:-no shirt colour}
  [ -n "$shirt_at" ]
}
shirt_at=""
wait_until "the shirt on the grass near (250, 222)" shirt_on_ground || fail "no shirt on the ground"
read -r shirt_x shirt_y <<< "$shirt_at"

# And back: lifted from the ground, released over the window, it goes into the chest.
xdotool mousemove --window "$window" "$shirt_x" "$shirt_y" mousedown 1
xdotool mousemove --window "$window" $((shirt_x - 10)) $((shirt_y - 10))
[ -n "${KZ_ACTIONS_SHOTS:-}" ] && { echo "shirt at $shirt_x $shirt_y"; capture_window Virelune "$work/pressed.png"; }
wait_for_lines "$work/server.log" "received 0x07 lift 0x40000022 amount 1" 2 || { xdotool mouseup 1; fail "the second drag sent no lift"; }
xdotool mousemove --window "$window" 200 170
xdotool mousemove --window "$window" 150 150
carried_at carried_back 120 120 60 60 "the carried shirt drawn over the window at (150, 150)" || { xdotool mouseup 1; fail "the shirt lifted from the ground did not follow the pointer"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "received 0x08 drop 0x40000022 at [0-9]+, [0-9]+, -?[0-9]+ into 0x40000020" || fail "the drop into the window sent no 0x08 into the chest"
xdotool mousemove --window "$window" 600 120
shirt_in_window() {
  capture_window Virelune "$work/returned.png" || return 1
  # The window's picture and the pile are plain greys; the hued shirt is not.
  local coloured
  coloured=$(pixel_list "$work/returned.png" 60x60+120+120 |
    awk -F'[,:() ]+' '$1 ~ /^[0-9]+$/ && ($3 != $4 || $4 != $5) { n++ } END { print n + 0 }')
  wait_last_seen="$coloured coloured pixels"
  [ "$coloured" -ge 20 ]
}
wait_until "the shirt in the window near (150, 150)" shirt_in_window || fail "the shirt is not back in the window"
wait_for_pixel Virelune "$work/returned.png" "$shirt_x" "$shirt_y" is_green "grass where the shirt lay" || fail "the shirt still shows on the ground"

# The player's status window (the layout's full form, art 10860's dark grey) stands just below the
# game area, in the main window grown to the screen's work area, and closes on a right click.
is_status_grey() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 40 ] && [ "$1" -le 80 ]; }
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
xdotool mousemove --window "$window" 600 120
# popup_ink IMAGE: the pixels of the popup's background left of and below the chest's point.
popup_ink() {
  pixel_list "$1" 90x40+206+272 |
    awk -F'[,:() ]+' '$1 ~ /^[0-9]+$/ && $3 >= 33 && $3 <= 49 && $4 >= 49 && $4 <= 65 && $4 == $5 { n++ } END { print n + 0 }'
}
popup_shown() {
  capture_window Virelune "$work/popup.png" || return 1
  local ink
  ink=$(popup_ink "$work/popup.png")
  wait_last_seen="$ink popup pixels"
  [ "$ink" -ge 40 ]
}
popup_gone() {
  capture_window Virelune "$work/popup-gone.png" || return 1
  local ink
  ink=$(popup_ink "$work/popup-gone.png")
  wait_last_seen="$ink popup pixels"
  [ "$ink" -lt 40 ]
}
wait_until "no popup by the chest before the pointer rests there" popup_gone || fail "popup colours by the chest before any hover"
xdotool mousemove --window "$window" 296 270
wait_until "the chest's property popup beside the pointer" popup_shown || fail "resting on the chest showed no property popup"
xdotool mousemove --window "$window" 600 120
wait_until "the popup gone with the pointer" popup_gone || fail "the popup stayed after the pointer left the chest"

stop_kz
echo "world actions under Xvfb: ok"
