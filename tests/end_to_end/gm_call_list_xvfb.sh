#!/usr/bin/env bash
# The GM help queue as a game master meets it, in a real window under Xvfb against kz-testserver --gm:
# after the world entry the server sends the queue's count and one call, which the call list shows at
# the top left; a right-button press on the list opens its menu, and "General Game Play" closes the
# call: kz-testserver must log the two text commands (0x12 "vislist 0" and the category 22), and the
# list must go. Each step waits for its evidence (the server's log line, a pixel of the window; see
# xvfb_lib.sh), never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_GM_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_GM_FRAME:-}"
start_testserver "$server" "$work" --gm || fail "kz-testserver did not start on a free port"

start_kz
enter_world
wait_for_line "$work/server.log" "help queue count and call sent" || fail "no help call sent"
wait_for_pixel Virelune "$work/world.png" 500 100 is_green "grass at (500, 100)" || fail "no grass in the world"

# The call list: 300 x 170 at (10, 27), below the menubar; its text over a background that is not
# the world's grass.
window=$(newest_window Virelune)
not_green() { ! is_green "$@"; }
wait_for_pixel Virelune "$work/call_list.png" 200 150 not_green "the call list" || fail "no call list"
# The menu opens beside the pointer; its rows start 6 pixels down and 21 right (frame and scroll
# bar), 18 pixels each: "General Game Play" is the eighth.
menu=$(region_signature Virelune 200 100 200 180)
xdotool mousemove --window "$window" 200 100 mousedown 3
wait_for_change Virelune 200 100 200 180 "$menu" "the call's menu" || { xdotool mouseup 3; fail "the press opened no menu"; }
xdotool mouseup 3
xdotool mousemove --window "$window" $((200 + 2 + 21 + 10)) $((100 + 2 + 6 + 7 * 18 + 9)) click 1
wait_for_line "$work/server.log" "text command 12000e6b7669736c697374203000" || fail "no vislist command"
wait_for_line "$work/server.log" "text command 120007db323200" || fail "no close with category 22"
wait_for_pixel Virelune "$work/call_list_closed.png" 200 150 is_green "the call list closed" || fail "the call list stayed"

stop_kz
echo "GM call list under Xvfb: ok"
