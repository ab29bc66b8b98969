#!/usr/bin/env bash
# Keyboard macros and help in a real window under Xvfb against kz-testserver: the pointer resting on
# the chest asks for its help text (0xB6 logged) and the answer (0xB7) shows in a popup around the
# pointer; the data set's F2 macro walks two steps east (two walk requests 0x02 logged); F1 opens the
# help window and a click on a topic of its index changes the page.
# Each step waits for its evidence (a server log line, a changed region of the window), never a fixed
# time. Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_MACROS_SHOTS=FOLDER keeps the captures.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
popup_help=on  # the run rests the pointer on the chest for its popup
start_run "${KZ_MACROS_SHOTS:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"
start_kz
enter_world
wait_for_pixel Virelune "$work/world.png" 500 100 is_green "grass at (500, 100)" || fail "no grass in the world"
window=$(newest_window Virelune)
xdotool windowfocus "$window" 2>/dev/null

# Popup help: the chest stands one cell south of the player (down and left of him). The pointer rests
# on it; after the pre-delay the client asks for its help text and the popup (160 x 100) opens centred
# on the pointer: its top frame strip runs along y 220 from x 216, above the pointer's picture.
popup_before=$(region_signature Virelune 220 220 40 6)
xdotool mousemove --window "$window" 296 270
wait_for_line "$work/server.log" "help text asked for 0x40000020" || fail "resting on the chest sent no 0xB6"
wait_for_change Virelune 220 220 40 6 "$popup_before" "the popup help's frame around the pointer" ||
  fail "the help text (0xB7) showed no popup"
# Away from it, the popup closes.
xdotool mousemove --window "$window" 600 440

# F1: the help window, centred (400 x 300 in the 640 x 480 window: its corner at 120, 90).
before=$(region_signature Virelune 120 90 400 300)
xdotool key --window "$window" F1
wait_for_change Virelune 120 90 400 300 "$before" "the help window after F1" || fail "F1 opened no help window"
# The index's first line: "[+] Walking"; a click on the title shows that topic's page.
sleep_free_index=$(region_signature Virelune 140 132 360 200)
xdotool mousemove --window "$window" 185 137 click 1
wait_for_change Virelune 140 132 360 200 "$sleep_free_index" "the topic page after a click" || fail "a topic click did not change the page"
# A right click closes it again.
xdotool mousemove --window "$window" 300 110 click 3

# F2: two walk requests.
walks_before=$(grep -c "received 0x02" "$work/server.log")
xdotool key --window "$window" F2
count_walks() { [ "$(grep -c "received 0x02" "$work/server.log")" -ge $((walks_before + 2)) ]; }
wait_until "two walk requests after F2" count_walks || fail "F2 did not send two walk requests"

echo "macros and help: popup help on the chest, F1 help followed a topic, F2 walked"
