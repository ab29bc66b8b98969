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
# The grass does not prove that the client has placed the chest yet: the pointer waits for the bag's
# brown where it rests.
is_brown() { [ "$1" -gt "$2" ] && [ "$2" -gt "$3" ]; }
wait_for_pixel Virelune "$work/chest.png" 296 270 is_brown "the chest at (296, 270)" || fail "no chest drawn"
popup_before=$(region_signature Virelune 220 220 40 6)
xdotool mousemove --window "$window" 296 270
wait_for_line "$work/server.log" "help text asked for 0x40000020" || fail "resting on the chest sent no 0xB6"
wait_for_change Virelune 220 220 40 6 "$popup_before" "the popup help's frame around the pointer" ||
  fail "the help text (0xB7) showed no popup"
# Away from it, the popup closes.
xdotool mousemove --window "$window" 600 440

# F1: the help window (400 x 300), centred on the whole window, which grew to the desktop's work area
# at the entry: its size is taken from a capture once it has grown.
grown_size() {
  capture_window Virelune "$work/grown.png" || return 1
  read -r gw gh <<< "$(identify -format '%w %h' "$work/grown.png" 2>/dev/null)"
  wait_last_seen="${gw:-?} x ${gh:-?}"
  [ "${gw:-0}" -gt 640 ] && [ "${gh:-0}" -gt 480 ]
}
wait_until "the grown window" grown_size || fail "the window did not grow at the entry"
hx=$(((gw - 400) / 2))
hy=$(((gh - 300) / 2))
# The window's own frame: the data set's top-left corner piece is a dark grey (41 41 41), which neither
# the grass nor the water under it has.
is_help_corner() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 30 ] && [ "$1" -le 52 ]; }
not_help_corner() { ! is_help_corner "$@"; }
xdotool key --window "$window" F1
wait_for_pixel Virelune "$work/help.png" $((hx + 10)) $((hy + 10)) is_help_corner "the help window's frame corner after F1" ||
  fail "F1 opened no help window"
# The index's first line, "[+] Walking", a link: its pure blue underline (0 0 255) runs along y 60 of
# the window from x 45. A click on the title shows that topic's page, whose lines replace the index's
# below it (the region starts under the pointer's picture).
is_link() { [ "$3" -ge 200 ] && [ "$1" -le 60 ] && [ "$2" -le 60 ]; }
wait_for_pixel Virelune "$work/index.png" $((hx + 60)) $((hy + 60)) is_link "the help index's first link" ||
  fail "the help window shows no index"
index=$(region_signature Virelune $((hx + 20)) $((hy + 84)) 362 170)
xdotool mousemove --window "$window" $((hx + 64)) $((hy + 56)) click 1
wait_for_change Virelune $((hx + 20)) $((hy + 84)) 362 170 "$index" "the topic page after a click" ||
  fail "a topic click did not change the page"
# A right click on its title band closes it again.
xdotool mousemove --window "$window" $((hx + 180)) $((hy + 20)) click 3
wait_for_pixel Virelune "$work/help_closed.png" $((hx + 10)) $((hy + 10)) not_help_corner "the help window closed" ||
  fail "the right click left the help window open"

# F2: two walk requests.
walks_before=$(grep -c "received 0x02" "$work/server.log")
xdotool key --window "$window" F2
count_walks() { [ "$(grep -c "received 0x02" "$work/server.log")" -ge $((walks_before + 2)) ]; }
wait_until "two walk requests after F2" count_walks || fail "F2 did not send two walk requests"

echo "macros and help: popup help on the chest, F1 help followed a topic, F2 walked"
