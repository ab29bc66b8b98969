#!/usr/bin/env bash
# The radar and the rain as a player meets them, in a real window under Xvfb against kz-testserver
# started with "--weather": in the world the default layout's small radar shows the grass green and
# the pool blue where the layout puts it; the server's rain makes drops appear over the world, and
# the player's first step (the server then clears the weather) makes them go. Each step waits for
# its evidence (the server's log line, pixels of the window; see xvfb_lib.sh), never a fixed time.
# Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_RADAR_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_RADAR_FRAME:-}"
start_testserver "$server" "$work" --weather || fail "kz-testserver did not start on a free port"

# Into the world, as the front-end run does.
start_kz
enter_world
wait_for_line "$work/server.log" "rain sent" || fail "no rain sent"

# The small radar (130 x 130) of the default layout stands just right of the 640 x 480 game area, in the
# main window grown to the screen's work area; the player's cell is at its centre, the pool 10..7
# cells west and 5..2 north of it: on the radar's diamond that is up and to the left of the centre.
radar_x=645 radar_y=320
wait_for_pixel Virelune "$work/radar.png" $((radar_x + 65 + 20)) $((radar_y + 65 + 20)) is_green "the radar's grass" || fail "no grass on the radar"
wait_for_pixel Virelune "$work/radar.png" $((radar_x + 65 - 3)) $((radar_y + 65 - 11)) is_blue "the radar's pool" || fail "no pool on the radar"

# Rain drops: pure blue pixels (the drops' 0x001E) over the world.
drop_pixels() {
  pixel_list "$1" 640x480+0+0 | grep -cE '\((0|[1-7]),(0|[1-7]),2[3-5][0-9]\)' || true
}
raining() { capture_window Virelune "$work/rain.png" && wait_last_seen=$(drop_pixels "$work/rain.png") && [ "$wait_last_seen" -ge 20 ]; }
wait_until "rain drops in the window" raining || fail "no drops appeared"
# A step, the right button held left of the player: the server clears the weather and the drops go.
xdotool mousemove --window "$(newest_window Virelune)" 200 240 mousedown 3
wait_for_line "$work/server.log" "weather cleared" || { xdotool mouseup 3; fail "no step, so no clear"; }
xdotool mouseup 3
dry() { capture_window Virelune "$work/dry.png" && wait_last_seen=$(drop_pixels "$work/dry.png") && [ "$wait_last_seen" -eq 0 ]; }
wait_until "the drops to go" dry || fail "the drops stayed"

stop_kz
echo "radar and weather: ok"
