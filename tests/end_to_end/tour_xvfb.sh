#!/usr/bin/env bash
# The tour of server messages as a player meets it, in a real window under Xvfb against
# "kz-testserver --tour": once in the world the server queries the version (the answer carries the
# value sent), sends the feature flags ("entitled.def" holds their 2 bytes in the data folder),
# orders a walk (the walk requests end at the ordered cell or beside it, then the server steps the
# player onto it) and the walk back to the entry cell, and raises a target cursor, which Escape
# cancels with the stored cursor id; then the player is lit, the scene's mobile plays an action, its
# paperdoll opens, the status comes and a sign opens. Back where he entered, the player walks the
# README's road through the chest (chest_road.sh): the chest opened, the shirt dragged out onto the
# grass and dropped back (0x07 and 0x08 logged). Each step waits for kz-testserver's log line or the
# window's pixels, never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_TOUR_FRAME=DIR keeps the captures.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
. "$here/chest_road.sh"
use_xvfb "$0" "$@"
start_run "${KZ_TOUR_FRAME:-}"
start_testserver "$server" "$work" --tour || fail "kz-testserver did not start on a free port"

start_kz
enter_world
log=$work/server.log

# The version query is answered with the value it carried.
wait_for_line "$log" "tour: version query sent with 0x4B5A7E01" || fail "no version query sent"
wait_for_line "$log" "tour: version answer 0x4B5A7E01, version \"[^\"]+\"" || fail "the version answer did not carry the value"

# The feature flags 0x8003: the client keeps 0x0003 in "entitled.def", 2 bytes, little-endian.
wait_for_line "$log" "tour: feature flags 0x8003 sent" || fail "no feature flags sent"
entitled=$work/data/entitled.def
flags_kept() {
  wait_last_seen=$( [ -f "$entitled" ] && od -An -tx1 "$entitled" | tr -d ' \n' )
  [ "$wait_last_seen" = "0300" ]
}
wait_until "\"entitled.def\" holding 03 00" flags_kept || fail "entitled.def does not hold the 2 bytes of the mask"

# The ordered walk: requests until the player stands beside the ordered cell (the client's path ends
# within one cell of an order), then the server's step onto it.
wait_for_line "$log" "tour: walk ordered to 1500, 1596," || fail "no walk ordered"
wait_for_line "$log" "tour: walk request 1," || fail "the client did not walk on the order"
wait_for_line "$log" "tour: walk ended at 1500, 1597, beside the ordered cell" || fail "the walk did not end at the ordered cell"
wait_for_line "$log" "tour: server step 0 sent, the player now at 1500, 1596" || fail "no server step"
# The walk back, the same way, to the cell of the entry.
wait_for_line "$log" "tour: walk back ordered to 1500, 1600," || fail "no walk back ordered"
wait_for_line "$log" "tour: walk back ended at 1500, 1599, beside the entry cell" || fail "the walk back did not end beside the entry cell"
wait_for_line "$log" "tour: server step 4 sent, the player now at 1500, 1600" || fail "no server step onto the entry cell"
wait_for_line "$log" "tour: the player set on the entry cell as he entered it" || fail "the player was not set on the entry cell"

# The target cursor: Escape cancels it, and the cancel names the cursor the server raised.
wait_for_line "$log" "tour: target cursor 0x00C0FFEE raised" || fail "no target cursor raised"

# Colour tests: near R G B (within 12 on each channel), given the pixel's red, green and blue.
near() {
  local r=$1 g=$2 b=$3 tr=$4 tg=$5 tb=$6
  [ $((r > tr ? r - tr : tr - r)) -le 12 ] && [ $((g > tg ? g - tg : tg - g)) -le 12 ] && [ $((b > tb ? b - tb : tb - b)) -le 12 ]
}
is_skin() { near "$@" 214 165 99; }
is_sign() { near "$@" 82 32 41; }
# Where the sign (gump art 9: a dark red-brown block at (100, 100)) and the mobile's paperdoll (at the
# top right of the grown window, 260 wide: its figure's leg) will show: neither is there before the
# cancel, after which the server sends them.
sign_x=110 sign_y=140 leg_x=832 leg_y=199
capture_window Virelune "$work/before.png" || fail "no capture of the window"
read -r r g b <<< "$(pixel_of "$work/before.png" $sign_x $sign_y)"
[ -n "${b:-}" ] && is_sign "$r" "$g" "$b" && fail "the sign's colour is there before the sign"
read -r r g b <<< "$(pixel_of "$work/before.png" $leg_x $leg_y)"
[ -n "${b:-}" ] && is_skin "$r" "$g" "$b" && fail "a figure is there before the mobile's paperdoll"
# The target cursor is drawn at the pointer: a white cross-hair whose arms reach 9 pixels left and
# right of it (the arrow has nothing there). Escape is pressed once it shows.
is_white() { [ "$1" -gt 200 ] && [ "$2" -gt 200 ] && [ "$3" -gt 200 ]; }
pointer_x=260 pointer_y=103
xdotool mousemove --window "$(newest_window Virelune)" $pointer_x $pointer_y
# cross_hair_in IMAGE: the cross-hair is drawn at the pointer in IMAGE.
cross_hair_in() {
  local r g b r2 g2 b2
  read -r r g b <<< "$(pixel_of "$1" $((pointer_x - 9)) $pointer_y)"
  read -r r2 g2 b2 <<< "$(pixel_of "$1" $((pointer_x + 9)) $pointer_y)"
  wait_last_seen="$r $g $b and $r2 $g2 $b2"
  [ -n "$b" ] && [ -n "$b2" ] && is_white "$r" "$g" "$b" && is_white "$r2" "$g2" "$b2"
}
cross_hair() { capture_window Virelune "$work/cursor.png" && cross_hair_in "$work/cursor.png"; }
wait_until "the target cursor at the pointer" cross_hair || fail "the cursor did not change to the target cursor"
xdotool key --window "$(newest_window Virelune)" Escape
wait_for_line "$log" "tour: target cancelled, cursor 0x00C0FFEE \\(the stored cursor id\\), flags 1" ||
  fail "the cancel did not carry the stored cursor id: $(grep 'tour: target ' "$log" | tail -n 1)"
arrow_back() { capture_window Virelune "$work/arrow.png" && ! cross_hair_in "$work/arrow.png"; }
wait_until "the arrow back at the pointer" arrow_back || fail "the target cursor stayed after the cancel"

# The last steps are sent together; the paperdoll and the sign open.
wait_for_line "$log" "tour: done" || fail "the tour did not finish"
wait_for_pixel Virelune "$work/sign.png" $sign_x $sign_y is_sign "the sign" || fail "the sign did not open"
wait_for_pixel Virelune "$work/paperdoll.png" $leg_x $leg_y is_skin "the mobile's paperdoll" || fail "the mobile's paperdoll did not open"

# The tour over, the player stands where he entered, the chest in reach: the README's road.
walk_chest_road

stop_kz
echo "tour: ok"
