#!/usr/bin/env bash
# The mobiles around the player as one sees them, in a real window under Xvfb against kz-testserver:
# after the world entry and the server's "mobile scene placed" the player's own figure stands at the
# centre, the patrol's figure shows at both ends of its beat, the rider sits raised over the horse's
# body, a missile's and a picture's red shows at the animal after "effects sent", and after "death
# sent" the dead one's corpse lies dressed where it stood. Each step waits for its evidence (the
# server's log line, pixels of the window; see xvfb_lib.sh), never a fixed time. Skipped (77) without
# Xvfb, xdotool or ImageMagick. KZ_MOBILES_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_MOBILES_FRAME:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

start_kz
enter_world
wait_for_line "$work/server.log" "mobile scene placed" || fail "no mobile scene"
# Keep the pointer off the figures: a mobile under it may be drawn in another hue.
xdotool mousemove --window "$(newest_window Virelune)" 600 20

# A cell dx, dy from the player's stands with its anchor at (320 + 22 (dx - dy), 237 + 22 (dx + dy))
# of the 640 x 480 window; a standing figure's torso lies 15 to 28 rows above its anchor, its legs
# the 14 rows above the anchor. The figures' colours are the data set's, shaded by the light but of
# their hue still.
is_red() { [ "$1" -gt $(($2 + 60)) ] && [ "$1" -gt $(($3 + 60)) ]; }
is_cyan() { [ "$2" -gt $(($1 + 60)) ] && [ "$3" -gt $(($1 + 60)) ]; }
is_dark_blue() { [ "$3" -gt $(($1 + 60)) ] && [ "$3" -gt $(($2 + 60)) ]; }
# The horse's grey-brown, which the light leaves a dark neutral grey: neither grass nor a figure's.
is_horse() { [ "$1" -ge 30 ] && [ "$1" -le 110 ] && [ $(($1 - $3)) -ge 0 ] && [ $(($1 - $3)) -le 10 ] && [ $(($2 - $3)) -ge 0 ] && [ $(($2 - $3)) -le 10 ]; }

# The player in its cyan shirt and dark blue legs at the centre.
wait_for_pixel Virelune "$work/player.png" 320 216 is_cyan "the player's shirt at the centre" || fail "no player at the centre"
wait_for_pixel Virelune "$work/player.png" 317 230 is_dark_blue "the player's legs" || fail "no player's legs"

# The patrol: the female figure's magenta torso at its start (-6, 4) and, two steps north-east, at
# (-4, 2): the same row, 88 pixels to the right. It stands at each end for a second and a half of
# its cycle, which a look by the image tools may miss on a loaded machine: a watcher looks from one
# process until it has seen it there.
magenta='r>g+60,b>g+60'
patrol_at() {
  start_watch Virelune "$work/player.png" "$work/$1.txt" "1x1+$2+172:1:$magenta" || fail "the watcher of $1 did not start"
  watched "$watch_pid" "$work/$1.txt"
}
patrol_at patrol_start 100 || fail "no patrol at its start"
patrol_at patrol_end 188 || fail "the patrol did not walk"
wait_for_line "$work/server.log" "patrol ran back" || fail "the patrol did not run back"
patrol_at patrol_back 100 || fail "the patrol did not come back"

# The rider at (-6, 5), anchor (78, 215): its red torso over the horse's body.
wait_for_pixel Virelune "$work/rider.png" 78 190 is_red "the rider's torso" || fail "no rider"
wait_for_pixel Virelune "$work/rider.png" 78 203 is_horse "the horse under the rider" || fail "no horse"

# The effects: the hued explosion (0xC0, hue 33: lavender) flares on (-5, 4), anchor (122, 215), and
# the monster's missile and the sequence's picture show red, orange and pink at the animal on
# (-3, 6), anchor (122, 303) (the animal's own head is a darker red). Both last a moment of each
# round of effects: a watcher looks for each from before the first round on.
capture_window Virelune "$work/before_effects.png" || fail "no capture before the effects"
start_watch Virelune "$work/before_effects.png" "$work/effects.txt" "50x50+97+185:100:r==g,b>r+15,r>=80" \
  "100x80+80+250:40:r>=145,g<=90,b<=90" || fail "the watcher of the effects did not start"
wait_for_line "$work/server.log" "effects sent" || fail "no effects sent"
watched "$watch_pid" "$work/effects.txt" || fail "not every effect showed (the hued explosion beside the rider, a missile's or a picture's red at the animal)"

# The death: the male figure at (-4, 7), anchor (78, 303), stands in its shirt (cyan) with its legs
# (dark blue) under it; once dead its corpse lies across the cell, the shirt where the legs stood and
# the legs out to the right, over grass.
# The doomed one stands 8 s, then its corpse lies 12 s, and it stands again: a watcher sees each in
# one look (the corpse's shirt and legs together), where a look and then a capture of the window can
# take longer than that on a loaded machine.
cyan='g>r+60,b>r+60'
dark_blue='b>r+60,b>g+60'
start_watch Virelune "$work/rider.png" "$work/doomed.txt" "1x1+76+285:1:$cyan" || fail "the watcher of the doomed did not start"
watched "$watch_pid" "$work/doomed.txt" || fail "no doomed figure"
start_watch Virelune "$work/rider.png" "$work/corpse.txt" --together "1x1+74+298:1:$cyan" "1x1+90+295:1:$dark_blue" ||
  fail "the watcher of the corpse did not start"
wait_for_line "$work/server.log" "death sent" || fail "no death sent"
watched "$watch_pid" "$work/corpse.txt" || fail "no corpse with its shirt and legs lying"
wait_for_line "$work/server.log" "corpse removed, the dead returned" || fail "the dead did not return"
start_watch Virelune "$work/rider.png" "$work/returned.txt" "1x1+76+285:1:$cyan" ||
  fail "the watcher of the returned figure did not start"
watched "$watch_pid" "$work/returned.txt" || fail "the dead one did not stand again"

stop_kz
echo "mobiles: ok"
