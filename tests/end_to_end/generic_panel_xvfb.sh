#!/usr/bin/env bash
# The server's panel as a player meets it, in a real window under Xvfb against kz-testserver started
# with "--panel": after the world entry the panel shows in the bottom right corner of the game area; the
# check box and the second radio button are clicked, "abc" is typed into the entry and "Rain" is
# pressed: the server's log holds the exact reply (0xB1), drops appear over the world; "Clear" (on
# the panel the server sends again) ends the rain; a right click closes the panel with reply 0. Each
# step waits for its evidence (the server's log line, pixels of the window; see xvfb_lib.sh), never a
# fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_PANEL_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_PANEL_FRAME:-}"
start_testserver "$server" "$work" --panel || fail "kz-testserver did not start on a free port"

start_kz
enter_world

# The panel (230 x 230) at (410, 250) of the game window: its frame's light purple inside, the check
# box (7) a grey box whose green tick shows once checked; the radio buttons open squares, which show
# the frame's purple through their middle, until one is chosen and filled: 8 chosen, 9 not.
panel_x=410 panel_y=250
# A click at a point of the panel; the pointer then leaves it, so that captures see the panel itself.
click() {
  xdotool mousemove --window "$(newest_window Virelune)" $((panel_x + $1)) $((panel_y + $2)) click "${3:-1}"
  xdotool mousemove --window "$(newest_window Virelune)" 600 40
}
not_green() { ! is_green "$@"; }
not_purple() { ! is_purple "$@"; }
# The check box at (48, 46): a pixel of its tick. The radio buttons at (48, 68) and (118, 68): their
# middles.
tick_x=$((panel_x + 54)) tick_y=$((panel_y + 55)) radio8_x=$((panel_x + 56)) radio9_x=$((panel_x + 126))
radio_y=$((panel_y + 76))
wait_for_pixel Virelune "$work/panel.png" $((panel_x + 150)) $((panel_y + 55)) is_purple "the panel's background" ||
  fail "no panel"
wait_for_pixel Virelune "$work/panel.png" $tick_x $tick_y not_green "the unchecked check box" ||
  fail "the check box starts checked"
wait_for_pixel Virelune "$work/panel.png" $radio8_x $radio_y not_purple "the first radio button checked" ||
  fail "radio 8 starts unchecked"

click 54 55
wait_for_pixel Virelune "$work/checked.png" $tick_x $tick_y is_green "the check box checked" ||
  fail "the click did not check the box"
click 126 76
wait_for_pixel Virelune "$work/radio.png" $radio9_x $radio_y not_purple "the second radio button checked" ||
  fail "the click did not choose radio 9"
wait_for_pixel Virelune "$work/radio.png" $radio8_x $radio_y is_purple "the first radio button released" ||
  fail "radio 8 stayed checked"
# The entry (48, 90, 134 x 20): a click gives it the keys, "abc" goes after "hello".
click 150 100
xdotool type --window "$(newest_window Virelune)" --delay 50 abc
# "Rain": the reply names button 1, the switches 7 and 9 (in the order the layout declares them) and
# entry 3 holding "helloabc".
reply_rain="B1 00 33 00 00 45 01 00 00 07 77 00 00 00 01 00 00 00 02 00 00 00 07 00 00 00 09 00 00 00 01 00 03 00 08 00 68 00 65 00 6C 00 6C 00 6F 00 61 00 62 00 63"
# "Rain" at (48, 142), "Clear" at (144, 142), each 40 x 20.
click 68 152
wait_for_line "$work/server.log" "generic gump reply: " || fail "no reply to Rain"
grep -q "generic gump reply: $reply_rain\$" "$work/server.log" || fail "the reply to Rain is not the expected bytes"
wait_for_line "$work/server.log" "weather rain" || fail "no rain sent"

# Rain drops: pure blue pixels (the drops' 0x001E) over the world above the panel.
drop_pixels() {
  pixel_list "$1" 640x240+0+0 | grep -cE '\((0|[1-7]),(0|[1-7]),2[3-5][0-9]\)' || true
}
raining() { capture_window Virelune "$work/rain.png" && wait_last_seen=$(drop_pixels "$work/rain.png") && [ "$wait_last_seen" -ge 20 ]; }
wait_until "rain drops in the window" raining || fail "no drops appeared"

# The panel came again (compressed): "Clear" ends the rain.
wait_for_pixel Virelune "$work/again.png" $((panel_x + 150)) $((panel_y + 55)) is_purple "the panel again" || fail "the panel did not come again"
wait_for_pixel Virelune "$work/again.png" $tick_x $tick_y not_green "the fresh panel's check box" ||
  fail "the panel did not come fresh"
click 164 152
wait_for_line "$work/server.log" "weather clear" || fail "no clear sent"
reply_clear="B1 00 29 00 00 45 01 00 00 07 77 00 00 00 03 00 00 00 01 00 00 00 08 00 00 00 01 00 03 00 05 00 68 00 65 00 6C 00 6C 00 6F"
grep -q "generic gump reply: $reply_clear\$" "$work/server.log" || fail "the reply to Clear is not the expected bytes"
dry() { capture_window Virelune "$work/dry.png" && wait_last_seen=$(drop_pixels "$work/dry.png") && [ "$wait_last_seen" -eq 0 ]; }
wait_until "the drops to go" dry || fail "the drops stayed"

# A right click on the panel sent once more closes it with button 0 (its switch and entry as they
# stand).
wait_for_lines "$work/server.log" "generic gump reply: " 2 || fail "no second reply"
wait_for_pixel Virelune "$work/third.png" $((panel_x + 150)) $((panel_y + 55)) is_purple "the panel a third time" || fail "the panel did not come after Clear"
click 150 55 3
reply_close="B1 00 29 00 00 45 01 00 00 07 77 00 00 00 00 00 00 00 01 00 00 00 08 00 00 00 01 00 03 00 05 00 68 00 65 00 6C 00 6C 00 6F"
wait_for_line "$work/server.log" "generic gump reply: $reply_close\$" || fail "no reply 0 to the right click"
wait_for_pixel Virelune "$work/closed.png" $((panel_x + 150)) $((panel_y + 55)) not_purple "the panel gone" || fail "the panel stayed"

stop_kz
echo "server panel: ok"
