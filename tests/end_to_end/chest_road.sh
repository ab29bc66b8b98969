# The README's road through the chest, for the end-to-end scripts to source after xvfb_lib.sh, with
# the player standing on the cell the world entry put him on (the view as it opens): a double click
# on the chest beside the player opens its window (0x06 logged, the server answers 0x24 and 0x3C) with
# the shirt where the server put it; the shirt is dragged out of the window onto the grass (0x07 and
# 0x08 into 0xFFFFFFFF logged) and from the grass back into the window (0x08 into the chest). Each
# step waits for its evidence (the server's log line, a pixel of the window), never a fixed time;
# a step that fails ends the run with fail.

# walk_chest_road: the road, in the window named Virelune; the captures go to the run's folder.
walk_chest_road() {
  local window
  window=$(newest_window Virelune)
  # The chest stands one cell south of the player: down and left of him on the screen. The grass does
  # not prove that the client has placed it yet: the double click waits for the bag's brown where it
  # lands.
  is_brown() { [ "$1" -gt "$2" ] && [ "$2" -gt "$3" ]; }
  wait_for_pixel Virelune "$work/chest.png" 296 270 is_brown "the chest at (296, 270)" || fail "no chest drawn"
  xdotool mousemove --window "$window" 296 270 click --repeat 2 --delay 80 1
  wait_for_line "$work/server.log" "received 0x06 use 0x40000020" || fail "the double click on the chest sent no use"
  wait_for_line "$work/server.log" "chest opened" || fail "the server did not open the chest"
  # The window's grey picture over the grass at its top right.
  wait_for_pixel Virelune "$work/opened.png" 200 60 is_grey "the chest's window at (200, 60)" || fail "no chest window"
  # The shirt where the server put it: not the window's grey.
  not_grey() { ! is_grey "$@"; }
  wait_for_pixel Virelune "$work/opened.png" 111 122 not_grey "the shirt in the window at (111, 122)" || fail "no shirt in the window"

  # shirt_point IMAGE X Y W H: prints "x y", the centre of the pixels of the shirt's hued grey (blue above
  # red and green, red at least 90: neither grass, water nor the pointer's white) in the area, when there
  # are at least 20 of them.
  shirt_point() {
    pixel_list "$1" "$4x$5+$2+$3" |
      awk -F'[,:() ]+' -v X="$2" -v Y="$3" '$3 >= 90 && $5 > $3 && $5 > $4 && $1 ~ /^[0-9]+$/ { sx += $1; sy += $2; n++ }
        END { if (n >= 20) print int(sx / n) + X, int(sy / n) + Y }'
  }
  # carried_at NAME X Y W H WHAT: waits until a capture shows the carried shirt's colour in the area
  # (it follows the pointer), so that a release lands where the picture was drawn.
  carried_at() {
    local name=$1 x=$2 y=$3 w=$4 h=$5
    carried_shows() {
      capture_window Virelune "$work/$name.png" || return 1
      local at
      at=$(shirt_point "$work/$name.png" "$x" "$y" "$w" "$h")
      wait_last_seen=${at:-no shirt colour}
      [ -n "$at" ]
    }
    wait_until "$6" carried_shows
  }

  # The window (art 60, its corner at 32, 32) shows the pile at 40, 60 and the shirt at 70, 80 (an 18 x
  # 20 picture, hued 0x22). The shirt is lifted by a press and a move of more than 4 pixels; it follows
  # the pointer, and is dropped on the grass one cell west of the player.
  xdotool mousemove --window "$window" 111 122 mousedown 1
  xdotool mousemove --window "$window" 130 140
  wait_for_line "$work/server.log" "received 0x07 lift 0x40000022 amount 1" || { xdotool mouseup 1; fail "the drag sent no lift"; }
  xdotool mousemove --window "$window" 250 200
  xdotool mousemove --window "$window" 250 222
  carried_at carried 230 195 70 50 "the carried shirt drawn at (250, 222)" || { xdotool mouseup 1; fail "the carried shirt did not follow the pointer"; }
  xdotool mouseup 1
  wait_for_line "$work/server.log" "received 0x08 drop 0x40000022 at [0-9]+, [0-9]+, -?[0-9]+ into 0xFFFFFFFF" || fail "the drop on the ground sent no 0x08"
  xdotool mousemove --window "$window" 600 120                               # the pointer out of the way
  # The window no longer shows the shirt; the shirt lies on the grass where it was dropped (the
  # server put it there with 0x1A).
  wait_for_pixel Virelune "$work/dropped.png" 111 122 is_grey "the window without the shirt" || fail "the shirt stayed in the window"
  shirt_on_ground() {
    capture_window Virelune "$work/dropped.png" || return 1
    shirt_at=$(shirt_point "$work/dropped.png" 230 195 70 50)
    wait_last_seen=${shirt_at:-no shirt colour}
    [ -n "$shirt_at" ]
  }
  shirt_at=""
  wait_until "the shirt on the grass near (250, 222)" shirt_on_ground || fail "no shirt on the ground"
  read -r shirt_x shirt_y <<< "$shirt_at"

  # And back: lifted from the ground, released over the window, it goes into the chest.
  xdotool mousemove --window "$window" "$shirt_x" "$shirt_y" mousedown 1
  xdotool mousemove --window "$window" $((shirt_x - 10)) $((shirt_y - 10))
  [ -n "${KZ_ACTIONS_SHOTS:-}" ] && { echo "shirt at $shirt_x $shirt_y"; capture_window Virelune "$work/pressed.png"; }
  wait_for_lines "$work/server.log" "received 0x07 lift 0x40000022 amount 1" 2 || { xdotool mouseup 1; fail "the second drag sent no lift"; }
  xdotool mousemove --window "$window" 200 170
  xdotool mousemove --window "$window" 150 150
  carried_at carried_back 120 120 60 60 "the carried shirt drawn over the window at (150, 150)" || { xdotool mouseup 1; fail "the shirt lifted from the ground did not follow the pointer"; }
  xdotool mouseup 1
  wait_for_line "$work/server.log" "received 0x08 drop 0x40000022 at [0-9]+, [0-9]+, -?[0-9]+ into 0x40000020" || fail "the drop into the window sent no 0x08 into the chest"
  xdotool mousemove --window "$window" 600 120
  shirt_in_window() {
    capture_window Virelune "$work/returned.png" || return 1
    # The window's picture and the pile are plain greys; the hued shirt is not.
    local coloured
    coloured=$(pixel_list "$work/returned.png" 60x60+120+120 |
      awk -F'[,:() ]+' '$1 ~ /^[0-9]+$/ && ($3 != $4 || $4 != $5) { n++ } END { print n + 0 }')
    wait_last_seen="$coloured coloured pixels"
    [ "$coloured" -ge 20 ]
  }
  wait_until "the shirt in the window near (150, 150)" shirt_in_window || fail "the shirt is not back in the window"
  wait_for_pixel Virelune "$work/returned.png" "$shirt_x" "$shirt_y" is_green "grass where the shirt lay" || fail "the shirt still shows on the ground"
}
