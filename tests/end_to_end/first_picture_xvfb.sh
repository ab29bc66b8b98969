#!/usr/bin/env bash
# The first picture of README command 1: kz-testserver started with the options scripts/run.sh gives
# it, the player entered into the world in a real window under Xvfb. Once the server's panel is drawn
# and the tour waits on its target cursor, no window covers the player's figure in the middle of the
# 640 x 480 game area or the ground around it (the 160 x 160 square about the centre): none of the
# windows' colours (the panel's pink, the grey of the paperdoll and status windows)
# shows there. Each step waits for its evidence (see xvfb_lib.sh). Skipped (77) without Xvfb, xdotool
# or ImageMagick. KZ_FIRST_PICTURE=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_FIRST_PICTURE:-}"
options=$(sed -nE 's|^"\$build"/tests/kz-testserver [0-9]+ ([^>]*[^> ]) *(>.*)?&$|\1|p' "$here/../../scripts/run.sh")
[ -n "$options" ] || fail "run.sh starts no kz-testserver"
read -r -a option_list <<< "$options"
start_testserver "$server" "$work" "${option_list[@]}" || fail "kz-testserver did not start on a free port"

start_kz
enter_world
case " $options " in
  *" --panel "*) wait_for_line "$work/server.log" "generic gump panel sent" || fail "no panel sent" ;;
esac
case " $options " in
  *" --tour "*) wait_for_line "$work/server.log" "tour: target cursor" || fail "the tour did not reach its target cursor" ;;
esac
# The pointer rests outside the game area, so that the cursor is not drawn in the middle.
xdotool mousemove --window "$(newest_window Virelune)" 1000 740

# Pixels of a window's colours in a rectangle (WIDTHxHEIGHT+X+Y) of a capture.
window_pixels() {
  pixel_list "$1" "$2" |
    grep -cE '\((222,139,164|57,57,57)\)' || true
}
# The panel (its pink) is drawn somewhere in the window.
panel_drawn() {
  capture_window Virelune "$work/first.png" || return 1
  wait_last_seen=$(pixel_list "$work/first.png" | grep -cE '\(222,139,164\)' || true)
  [ "$wait_last_seen" -ge 1000 ]
}
case " $options " in
  *" --panel "*) wait_until "the server's panel drawn" panel_drawn || fail "the panel was not drawn" ;;
  *) capture_window Virelune "$work/first.png" || fail "no capture" ;;
esac
# A window over the middle shows thousands of its pixels there (the panel at its old place: 2,746);
# a few of the same colours can come from the scene itself (a label's or a figure's dark pixels).
covered=$(window_pixels "$work/first.png" 160x160+240+160)
[ "$covered" -le 64 ] || fail "$covered pixels of a window cover the player or the ground around it"
# The same test sees the panel where it is drawn: the whole game area holds its pink.
[ "$(window_pixels "$work/first.png" 640x480+0+0)" -gt 0 ] || fail "no window pixels in the game area at all"

stop_kz
echo "first picture: ok"
