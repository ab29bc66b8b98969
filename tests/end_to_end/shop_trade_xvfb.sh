#!/usr/bin/env bash
# Buying and trading as a player meets them, in a real window under Xvfb against kz-testserver: a
# double click on the vendor north-west of the player opens its shop and bill; double clicks on two
# rows (the garlic and the shirt, 17 gold of the player's 120) put them on the bill, and accept signs
# it: kz-testserver must log the purchase of two lines (0x3B) and settle it. The reagent beside the
# player, dropped on the character north-west of him, opens a trade; a click on the own accept box
# is answered by the server's accept and close (0x6F). Each step waits for its evidence (the
# server's log line, a pixel of the window; see xvfb_lib.sh), never a fixed time. Skipped (77)
# without Xvfb, xdotool or ImageMagick. KZ_SHOP_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_SHOP_FRAME:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

# Into the world, as the front-end run does: Enter on the log-in screen, the first server, Enter on
# the character.
start_kz
enter_world
wait_for_pixel Virelune "$work/world.png" 340 60 is_green "grass at (340, 60)" || fail "no grass in the world"

# The player's cell is drawn about (316, 244); a cell east is (+22, +22), a cell south (-22, +22).
# The vendor stands one cell west and two north: its figure around (338, 150).
not_green() { ! is_green "$@"; }
# The server places the vendor after the world entry, so the grass does not prove that the client has
# him yet: the double click waits until his red shirt covers the grass where it lands (darker or
# lighter with the world's light).
is_red() { [ "$1" -ge 40 ] && [ "$1" -gt $((2 * $2)) ] && [ "$1" -gt $((2 * $3)) ]; }
wait_for_pixel Virelune "$work/vendor.png" 338 150 is_red "the vendor's shirt at (338, 150)" || fail "no vendor drawn"
window=$(newest_window Virelune)
xdotool mousemove --window "$window" 338 150 click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "vendor's buy list sent" || fail "the double click on the vendor opened no buy list"
# The shop at (150, 5) would reach under the menubar: it opens below it, at (150, 27), its bill
# beside it at (320, 241), over the world's grass (the shop's probe left of the paperdoll at the top
# right).
shop_top=27 bill_top=$((27 + 214))
wait_for_pixel Virelune "$work/shop.png" 330 $((shop_top + 25)) not_green "the shop's picture" || fail "no shop"
wait_for_pixel Virelune "$work/bill.png" 540 $((bill_top + 181)) not_green "the bill's picture" || fail "no bill"
# Rows start 8 pixels into the list (58): the first at 66, the next 62 pixels lower (44 and the
# 18-pixel separator, the data set's arts and names being lower).
# Each double click moves a line onto the bill, whose list (below its title) is drawn anew.
bill=$(region_signature Virelune 330 $((bill_top + 21)) 180 150)
xdotool mousemove --window "$window" 215 $((shop_top + 66 + 12)) click --repeat 2 --delay 80 1
wait_for_change Virelune 330 $((bill_top + 21)) 180 150 "$bill" "the first line on the bill" || fail "the first line did not reach the bill"
bill=$(region_signature Virelune 330 $((bill_top + 21)) 180 150)
xdotool mousemove --window "$window" 215 $((shop_top + 190 + 12)) click --repeat 2 --delay 80 1
wait_for_change Virelune 330 $((bill_top + 21)) 180 150 "$bill" "the second line on the bill" || fail "the second line did not reach the bill"
# Accept on the bill: the signature writes itself, then the offer goes.
xdotool mousemove --window "$window" $((320 + 44)) $((bill_top + 205)) click 1
wait_for_line "$work/server.log" "bought \\(0x3B\\) 2 lines" || fail "no purchase of two lines"
wait_for_line "$work/server.log" "2 things put in the backpack for 17 gold, 103 left" || fail "the purchase was not settled"
wait_for_pixel Virelune "$work/shop_closed.png" 330 $((shop_top + 25)) is_green "the shop closed by the server's answer" || fail "the shop stayed"

# The reagent two cells west and one south of the player (around (252, 232)), lifted and dropped on
# the character two cells west and one north of him (his figure around (297, 150)).
# The lifted reagent is drawn under the pointer: the release waits until it stands over the character.
xdotool mousemove --window "$window" 252 232 mousedown 1
xdotool mousemove --window "$window" 262 215
target=$(region_signature Virelune 277 130 40 40)
xdotool mousemove --window "$window" 297 150
wait_for_change Virelune 277 130 40 40 "$target" "the reagent drawn over the character" || { xdotool mouseup 1; fail "the reagent did not follow the pointer"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "trade opened \\(0x6F action 0\\)" || fail "the drop on the other character opened no trade"
# The trade window (300 x 200) centred on the 640 x 480 game area: at (170, 140); the own accept box
# at (52, 29) inside it.
# The data set draws the window in a dark green (8, 57, 41), darker than the grass.
is_trade() { [ "$1" -lt 24 ] && [ "$2" -ge 45 ] && [ "$2" -le 70 ] && [ "$3" -ge 30 ] && [ "$3" -le 55 ]; }
not_trade() { ! is_trade "$@"; }
wait_for_pixel Virelune "$work/trade.png" $((170 + 150)) $((140 + 10)) is_trade "the trade window" || fail "no trade window"
xdotool mousemove --window "$window" $((170 + 52 + 8)) $((140 + 29 + 8)) click 1
wait_for_line "$work/server.log" "trade action 2 for 0x40000520 value 1" || fail "the accept box sent no accept"
wait_for_line "$work/server.log" "trade accepted \\(0x6F action 2, then 1\\)" || fail "the server did not accept"
wait_for_pixel Virelune "$work/trade_closed.png" $((170 + 150)) $((140 + 10)) not_trade "the trade window closed" || fail "the trade window stayed"

stop_kz
echo "shop and trade under Xvfb: ok"
