#!/usr/bin/env bash
# The menubar, the skill window and the tips as a player meets them, in a real window under Xvfb
# against kz-testserver started with "--tips": the tip asked for at the world entry opens the tips
# window; Next and Previous ask for the next and previous tip (0xA7, logged); the menubar stands at the
# top left, and its Skills button asks for the skills (0x34 kind 5), whose list opens the skill window;
# a click on a lock sends exactly 0x3A for that skill (logged); a drag of the window's grip makes it
# taller. Each step waits for its evidence (the server's log line, a pixel of the window; see
# xvfb_lib.sh), never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_SKILLS_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_SKILLS_FRAME:-}"
start_testserver "$server" "$work" --tips || fail "kz-testserver did not start on a free port"

# Into the world, as the front-end run does.
start_kz
enter_world
window=$(newest_window Virelune)

# The data set's pictures: the tip's title (its face 56, 24, 40 inside a darker frame, its words in
# white), the skill window's middle (40, 56, 8) and bottom (8, 8, 40), the menubar's grey frame.
near() { [ "$1" -ge $(($2 - 10)) ] && [ "$1" -le $(($2 + 10)) ]; }
is_tip_title() { near "$1" 56 && near "$2" 24 && near "$3" 40; }
is_skill_middle() { near "$1" 40 && near "$2" 56 && near "$3" 8; }
is_skill_bottom() { near "$1" 8 && near "$2" 8 && near "$3" 40; }
not_tip_title() { ! is_tip_title "$@"; }

# The tip window: on a fresh layout with a roomy buffer it goes beside the game area, so the capture is
# searched for its title (the first pixel of the title's face at (113, 36) inside the window, inside
# its frame) and the window's corner taken from there; it must stand outside the 640 x 480 game area.
# The title's face is looked at above its words, at (116, 38).
wait_for_line "$work/server.log" "tip asked \\(0xA7\\) last .* next" || fail "no tip asked for at the entry"
tip_at=""
find_tip() {
  capture_window Virelune "$work/tip.png" || return 1
  tip_at=$(pixel_list "$work/tip.png" |
    awk -F'[ ,:()]+' 'NR > 1 && $3 >= 46 && $3 <= 66 && $4 >= 14 && $4 <= 34 && $5 >= 30 && $5 <= 50 { print $1 - 113, $2 - 36; exit }')
  wait_last_seen="${tip_at:-no tip title}"
  [ -n "$tip_at" ]
}
wait_until "the tip window's title" find_tip || fail "no tips window"
read -r tx ty <<< "$tip_at"
[ "$tx" -ge 640 ] || [ "$ty" -ge 480 ] || fail "the tips window at ($tx, $ty) is not beside the game area"
wait_for_pixel Virelune "$work/tip.png" $((tx + 116)) $((ty + 38)) is_tip_title "the tip window's title" || fail "no tips window"
# Next at (251, 256) and Previous at (35, 256) inside the window (300 high, the grip 20).
xdotool mousemove --window "$window" $((tx + 251 + 8)) $((ty + 256 + 6)) click 1
wait_for_lines "$work/server.log" "tip asked \\(0xA7\\) last .* next" 2 || fail "Next asked for no tip"
wait_for_pixel Virelune "$work/tip2.png" $((tx + 116)) $((ty + 38)) is_tip_title "the next tip's window" || fail "no window for the next tip"
xdotool mousemove --window "$window" $((tx + 35 + 8)) $((ty + 256 + 6)) click 1
wait_for_line "$work/server.log" "tip asked \\(0xA7\\) last .* previous" || fail "Previous asked for no tip"
wait_for_pixel Virelune "$work/tip3.png" $((tx + 116)) $((ty + 38)) is_tip_title "the previous tip's window" || fail "no window for the previous tip"
# A right click closes it.
xdotool mousemove --window "$window" $((tx + 300)) $((ty + 150)) click 3
wait_for_pixel Virelune "$work/tip_closed.png" $((tx + 116)) $((ty + 38)) not_tip_title "the tips window closed" || fail "the tips window stayed"

# The menubar: its frame along the top (grey under the buttons' row), the Skills button fifth from
# x 30 (70 + 76 + 76 + 76 wide before it, 70 wide itself).
wait_for_pixel Virelune "$work/menubar.png" 300 25 is_grey "the menubar's frame" || fail "no menubar"
xdotool mousemove --window "$window" $((30 + 298 + 35)) 10 click 1
wait_for_line "$work/server.log" "skills asked \\(0x34 kind 5\\), list sent" || fail "the Skills button asked for no skills"
# The skill window at (100, 100), 320 x 300.
wait_for_pixel Virelune "$work/skills.png" $((100 + 160)) $((100 + 150)) is_skill_middle "the skill window" || fail "no skill window"
# Open the first group by its arrow, then the lock of its first row (Alchemy, skill 0). The pointer
# leaves the arrow once it has pressed it: resting there, it would bring a tooltip over the rows.
rows=$(region_signature Virelune $((100 + 200)) $((100 + 76 + 14)) 100 20) || fail "the skill rows could not be read"
xdotool mousemove --window "$window" $((100 + 28 + 6)) $((100 + 76 + 6)) click 1
pointer_aside
wait_for_change Virelune $((100 + 200)) $((100 + 76 + 14)) 100 20 "$rows" "the group's first row" || fail "the group did not open"
xdotool mousemove --window "$window" $((100 + 255 + 24 + 4)) $((100 + 76 + 17 + 4)) click 1
wait_for_line "$work/server.log" "skill lock \\(0x3A\\) skill 0 state 1" || fail "the lock click sent no 0x3A for skill 0"
# The grip at (170, 277) dragged down 60 pixels: the window's bottom piece reaches (260, 410).
# The outline follows the pointer at the client's mouse ticks, and the window takes the outline's size
# at the release: the release waits until the outline itself (its white bottom edge, two rows) is
# drawn at the new bottom, in a column away from the pointer. Any change of that strip would not do:
# the world under it changes on its own (a figure walking through), and the window would keep its size.
is_white() { [ "$1" -eq 255 ] && [ "$2" -eq 255 ] && [ "$3" -eq 255 ]; }
outline_at_new_bottom() {
  local column
  column=$(screen_probe --rgb Virelune "1x14+150+$((100 + 336))" | od -An -v -tu1 -w3) || return 1
  wait_last_seen=$(echo $column)
  while read -r r g b; do is_white "$r" "$g" "$b" && return 0; done <<< "$column"
  return 1
}
xdotool mousemove --window "$window" $((100 + 170 + 20)) $((100 + 277 + 6)) mousedown 1
xdotool mousemove --window "$window" $((100 + 170 + 20)) $((100 + 300 + 30))
xdotool mousemove --window "$window" $((100 + 170 + 20)) $((100 + 337 + 6))
wait_last_seen=""
wait_until "the resize outline's bottom edge at the new bottom" outline_at_new_bottom || { xdotool mouseup 1; fail "no resize outline at the new bottom"; }
xdotool mouseup 1
# Then the pointer leaves the world under it: resting on a figure there, it would open the figure's
# help box, centred on the pointer, over the window's new bottom.
pointer_aside
wait_for_pixel Virelune "$work/resized.png" $((100 + 160)) $((100 + 310)) is_skill_bottom "the taller window's bottom" || fail "the grip did not resize the skill window"

stop_kz
echo "skills, tips and menubar under Xvfb: ok"
