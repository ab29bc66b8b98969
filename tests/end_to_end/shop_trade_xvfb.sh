#!/usr/bin/env bash
# Buying and trading as a player meets them, in a real window under Xvfb against kz-testserver: a
# double click on the vendor north-west of the player opens its shop and bill; double clicks on two
# rows put them on the bill, and accept signs it: kz-testserver must log the purchase of two lines
# (0x3B). The reagent beside the player, dropped on the character north-west of him, opens a trade;
# a click on the own accept box is answered by the server's accept and close (0x6F). Each step waits
# for its evidence (the server's log line, a pixel of the window; see xvfb_lib.sh), never a fixed
# time. Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_SHOP_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || { echo "xvfb-run, xdotool or import missing: skipped"; exit 77; }

if [ -z "${KZ_XVFB_DISPLAY_UP:-}" ]; then
  KZ_XVFB_DISPLAY_UP=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
. "$here/xvfb_lib.sh"

work=$(mktemp -d)
server_pid=""
kz_pid=""
cleanup() {
  [ -n "$kz_pid" ] && kill -KILL "$kz_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- server"; cat "$work/server.log"
  echo "--- kz"; cat "$work/kz.err" 2>/dev/null
  [ -n "${KZ_SHOP_FRAME:-}" ] && cp "$work"/*.png "$KZ_SHOP_FRAME/" 2>/dev/null
  exit 1
}

"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

suppress_system_leaks "$work"


# Into the world, as the front-end run does: Enter on the log-in screen, the first server, Enter on
# the character.
"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
kz_pid=$!
wait_for_window Virelune || fail "kz opened no window"
wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "account login: sample" || fail "no account log-in"
wait_for_pixel Virelune "$work/servers.png" 300 200 is_green "the server list" || fail "no server list"
xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
wait_for_line "$work/server.log" "relayed to the game server" || { xdotool mouseup 1; fail "no server choice"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "character list sent" || fail "no character list sent"
wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "entered the world" || fail "the character did not enter the world"
wait_for_pixel Virelune "$work/world.png" 340 40 is_green "grass at (340, 40)" || fail "no grass in the world"

# The player's cell is drawn about (316, 244); a cell east is (+22, +22), a cell south (-22, +22).
# The vendor stands one cell west and two north: its figure around (338, 150).
not_green() { ! is_green "$@"; }
window=$(newest_window Virelune)
xdotool mousemove --window "$window" 338 150 click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "vendor's buy list sent" || fail "the double click on the vendor opened no buy list"
# The shop at (150, 5) and its bill at (320, 219) over the world's grass (the shop's probe left of
# the paperdoll at the top right).
wait_for_pixel Virelune "$work/shop.png" 330 30 not_green "the shop's picture" || fail "no shop"
wait_for_pixel Virelune "$work/bill.png" 540 400 not_green "the bill's picture" || fail "no bill"
# Rows start 8 pixels into the list (58): the first at 66, the next 62 pixels lower (44 and the
# 18-pixel separator, the data set's arts and names being lower).
xdotool mousemove --window "$window" 215 $((5 + 66 + 12)) click --repeat 2 --delay 80 1
sleep 0.6
xdotool mousemove --window "$window" 215 $((5 + 128 + 12)) click --repeat 2 --delay 80 1
sleep 0.6
# Accept on the bill: the signature writes itself, then the offer goes.
xdotool mousemove --window "$window" $((320 + 44)) $((219 + 205)) click 1
wait_for_line "$work/server.log" "bought \\(0x3B\\) 2 lines" || fail "no purchase of two lines"
wait_for_pixel Virelune "$work/shop_closed.png" 330 30 is_green "the shop closed by the server's answer" || fail "the shop stayed"

# The reagent two cells west and one south of the player (around (252, 232)), lifted and dropped on
# the character two cells west and one north of him (his figure around (297, 150)).
xdotool mousemove --window "$window" 252 232 mousedown 1
xdotool mousemove --window "$window" 262 215
xdotool mousemove --window "$window" 297 150
sleep 0.5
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

kill -TERM "$kz_pid"
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"
echo "shop and trade under Xvfb: ok"
