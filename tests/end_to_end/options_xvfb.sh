#!/usr/bin/env bash
# The options and fighting style windows as a player meets them, in a real window under Xvfb
# against kz-testserver: the character's layout (written here) holds a fighting style record (7)
# and an options record (6), so both windows open in the world. A click on the "Always run" check
# box and OK put "AlwaysRun=on" into kz.cfg; the fighting style's mode 1 and Apply send 0x72 with
# mode 1 (kz-testserver logs it). After a restart the options window shows the box set. Each step
# waits for its evidence (the server's log line, the file, pixels of the window; see xvfb_lib.sh).
# Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_OPTIONS_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_OPTIONS_FRAME:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

# The layout: the player's serial, the fighting style at (300, 150), the options window at (0, 0)
# (in front, made last; it opens below the menubar, at (0, 27)), the end record. Little-endian fields.
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
write_layout() {
  mkdir -p "$(dirname "$layout")"
  printf '\x01\x00\x00\x00\x07\x2c\x01\x00\x00\x96\x00\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12' > "$layout"
}
style_x=300 style_y=150


# The "Always run" box: the first row of tab 0, its picture (14 x 14) at (70, 104) of the options
# window. Both states are a light face inside a dark edge; the set box has a dark check across its
# lower middle (its stroke at (5, 8) of the picture), the clear box shows its face there.
options_top=27
box_x=70 box_y=$((options_top + 104))
rgb() { pixel_of "$1" "$2" "$3" | tr ' ' ,; }
box_shows() {
  capture_window Virelune "$2" || return 1
  local face mark edge
  face=$(rgb "$2" $((box_x + 5)) $((box_y + 3))) mark=$(rgb "$2" $((box_x + 5)) $((box_y + 8)))
  edge=$(rgb "$2" $box_x $((box_y + 5)))
  wait_last_seen="face $face, check $mark, edge $edge"
  [ -n "$face" ] && [ "$face" != "$edge" ] || return 1
  if [ "$1" = clear ]; then
    [ "$mark" = "$face" ]
  else
    [ "$mark" != "$face" ] && [ "$mark" = "${set_ink:-$mark}" ]
  fi
}
write_layout
start_kz
enter_world 1
wait_until "the options window's clear check box" box_shows clear "$work/options.png" || fail "no options window"
window=$(newest_window Virelune)
# (Pressed near its lower right corner: the pointer then stands clear of the check it brings.)
xdotool mousemove --window "$window" $((box_x + 11)) $((box_y + 11)) click 1
wait_until "the box to show set" box_shows set "$work/checked.png" || fail "the box did not change"
set_ink=$(rgb "$work/checked.png" $((box_x + 5)) $((box_y + 8)))
# OK: the bottom-right button (453, 405).
xdotool mousemove --window "$window" 460 $((options_top + 412)) click 1
wait_for_line "$work/data/kz.cfg" "^AlwaysRun=on" || fail "kz.cfg does not hold AlwaysRun=on"

# The fighting style, uncovered now: mode 1 (its radio at 151, 64), then Apply (88, 178).
xdotool mousemove --window "$window" $((style_x + 151 + 5)) $((style_y + 64 + 5)) click 1
xdotool mousemove --window "$window" $((style_x + 88 + 5)) $((style_y + 178 + 5)) click 1
wait_for_line "$work/server.log" "received 0x72 war mode [01] style 1 " || fail "Apply sent no 0x72 in mode 1"

stop_kz

# A restart with the same layout: the options window shows the box set.
write_layout
start_kz
enter_world 2
wait_until "the box set after the restart" box_shows set "$work/restart.png" || fail "the box was not set after the restart"

stop_kz
echo "options and fighting style: ok"
