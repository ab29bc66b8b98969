#!/usr/bin/env bash
# The quest arrow and its chain of dialogs as a player meets them, in a real window under Xvfb
# against "kz-testserver --quest": the arrow over the pool is found by its yellow and clicked
# (0xBF 7), the name query takes a typed name and Enter (0xAC), the text picker a right click
# (0x7D none), the item picker a double click on its first picture (0x7D 1), after which the notice
# board opens and asks for its four summaries; a double click on the first line asks for that
# message, Reply and Post send a reply under it, and a click on the course map that follows adds a
# pin. Each step waits for kz-testserver's log line (and the arrow for its pixels), never a
# fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_QUEST_FRAME=DIR keeps the frames.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_QUEST_FRAME:-}"
start_testserver "$server" "$work" --quest || fail "kz-testserver did not start on a free port"
not_green() { ! is_green "$@"; }

# Into the world, as the front-end run does.
start_kz
enter_world
wait_for_line "$work/server.log" "quest arrow pointed at the pool" || fail "no quest arrow sent"

# The arrow: the data set draws it as a flat yellow-orange block 20 x 20 (red high, green fairly high,
# no blue), inside the game area (640 x 480 at the top left). Its place depends on the view, so the
# capture is searched for it; the menubar may hide its top rows. The fireball's third frame has that
# yellow too, but flies, and the arrow moves while the view settles: a match needs the same place in
# two captures in a row.
arrow_at=""
arrow_seen=""
yellow_block() {
  pixel_list "$1" |
    awk -F'[ ,:()]+' 'NR > 1 && $1 < 640 && $2 < 480 && $3 > 230 && $4 > 150 && $5 < 40 { yellow[$1 "," $2] = 1; order[n++] = $1 "," $2 }
      END {
        for (i = 0; i < n; ++i) {
          split(order[i], p, ",")
          x = p[1]; y = p[2]
          if (((x + 9) "," y) in yellow && (x "," (y + 5)) in yellow && ((x + 9) "," (y + 5)) in yellow) {
            print x + 5, y + 3; exit
          }
        }
      }'
}
find_arrow() {
  capture_window Virelune "$work/arrow.png" || return 1
  local now
  now=$(yellow_block "$work/arrow.png")
  wait_last_seen="${now:-no yellow block}"
  if [ -n "$now" ] && [ "$now" = "$arrow_seen" ]; then
    arrow_at=$now
    return 0
  fi
  arrow_seen=$now
  return 1
}
wait_until "the yellow quest arrow" find_arrow || fail "no quest arrow on the screen"
window=$(newest_window Virelune)
read -r ax ay <<< "$arrow_at"
# The name query opens at (121, 102); a strip of it right of the mobiles, over still grass.
query=$(region_signature Virelune 271 112 80 30)
xdotool mousemove --window "$window" "$ax" "$ay" click 1
wait_for_line "$work/server.log" "quest arrow clicked \\(button 0\\), name query sent" || fail "the arrow's click was not sent"

# The name query takes the keyboard once it is there: a name and Enter.
wait_for_change Virelune 271 112 80 30 "$query" "the name query" || fail "no name query window"
xdotool type --window "$window" --delay 60 Kim
xdotool key --window "$window" Return
wait_for_line "$work/server.log" "name query answered 1: \"Kim\"" || fail "the query's answer did not come"

# At the first entry the window grows to the desktop's work area; the pickers and the board are
# centred on the whole grown window, so its size is taken from a capture once it has grown.
grown_size() {
  capture_window Virelune "$work/grown.png" || return 1
  read -r gw gh <<< "$(identify -format '%w %h' "$work/grown.png" 2>/dev/null)"
  wait_last_seen="${gw:-?} x ${gh:-?}"
  [ "${gw:-0}" -gt 640 ] && [ "${gh:-0}" -gt 480 ]
}
wait_until "the grown window" grown_size || fail "the window did not grow at the entry"

# Each window the server sends is clicked only once it is drawn: the server logs a window as sent
# before the client has read it, and a click that comes first lands on what lies below.
# The text picker, 400 wide, centred: its title and three entries are a line of ASCII font 1 (12 high
# in the data set) each, so it is 12 + 106 + 3 x (12 + 6) = 172 high; its OK (60 x 24 at 160, 44
# above its bottom: green, 0 156 0, over grass or rock before) shows its face left of its word 168
# right of the left edge and 50 below the middle; a right click on its left frame answers "none".
is_ok_green() { [ "$1" -lt 30 ] && [ "$2" -ge 140 ] && [ "$2" -le 170 ] && [ "$3" -lt 30 ]; }
wait_for_pixel Virelune "$work/text_picker.png" $(((gw - 400) / 2 + 168)) $((gh / 2 + 50)) is_ok_green "the text picker's OK" || fail "no text picker"
xdotool mousemove --window "$window" $(((gw - 400) / 2 + 4)) $((gh / 2)) click 3
wait_for_line "$work/server.log" "text picker answered: entry 0, item picker sent" || fail "the text picker's cancel did not come"

# The item picker at (0, 27), below the menubar, 300 x 130, grey where grass was: a double click on
# the first picture of its strip (x 40 on).
wait_for_pixel Virelune "$work/item_picker.png" 20 $((27 + 110)) is_grey "the item picker" || fail "no item picker"
xdotool mousemove --window "$window" 50 $((27 + 70)) click --repeat 2 --delay 80 1
wait_for_line "$work/server.log" "item picker answered: entry 1" || fail "the item picker's choice did not come"
wait_for_lines "$work/server.log" "board summary asked" 4 || fail "the board did not ask for its four summaries"

# The board (400 x 360) centred; its first line at (109, 159) inside, drawn once its summary has come:
# the line's light grey picture (197, at (132, 165)) on the board's brown grey.
is_line_picture() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 180 ]; }
wait_for_pixel Virelune "$work/board.png" $(((gw - 400) / 2 + 132)) $(((gh - 360) / 2 + 165)) is_line_picture "the board's first line" || fail "the board shows no first line"
# On two cores shared with the sanitizer build's other runs a click now and then goes unanswered (a
# double click's second press came after the double-click time, xdotool itself waiting for a core,
# and the client took two single clicks): a click whose evidence has not come within
# KZ_RETRY_SECONDS is given again, while the screen still shows what it showed before it, at most
# four times, so that a click the client really ignores still fails the run.
retry_seconds=${KZ_RETRY_SECONDS:-20}
# again_until WHAT CHECK ACTION...: ACTION, then CHECK until it passes; ACTION again (while CHECK
# fails) when it has not passed within retry_seconds.
again_until() {
  local what=$1 check=$2 tries
  shift 2
  for tries in 1 2 3 4; do
    "$@"
    KZ_WAIT_SECONDS=$retry_seconds wait_until "$what" "$check" 2>/dev/null && return 0
    echo "no answer to the click within $retry_seconds s (try $tries): given again" >&2
  done
  wait_until "$what" "$check"
}
double_click_first_line() {
  xdotool mousemove --window "$window" $(((gw - 400) / 2 + 109 + 80)) $(((gh - 360) / 2 + 159 + 8)) click --repeat 2 --delay 80 1
}
message_asked() { grep -qE "board message asked: 0x40000601" "$work/server.log"; }
again_until "the first message asked for" message_asked double_click_first_line || fail "the double click on the first line asked for nothing"

# The message window near (0, 0): Reply (its button at (37, 300 - 20 - 24)) composes over it; a click
# in the body (x 30 on, y 120 on) takes the keyboard, and Post, at Reply's place, sends the line.
wait_for_pixel Virelune "$work/message.png" 100 30 not_green "the message window" || fail "no message window"
# The compose window shows Post where the message window showed Reply: the data set draws Reply green
# (0 96 0) and Post red (192 0 0), each with its word in white, so the button's own red (right of the
# pointer's picture and of the word) proves the compose window is there. Reply is clicked again only
# while it still shows green: a click on Post would send an empty reply.
is_post_red() { [ "$1" -ge 150 ] && [ "$2" -le 40 ] && [ "$3" -le 40 ]; }
is_reply_green() { [ "$1" -le 40 ] && [ "$2" -ge 80 ] && [ "$3" -le 40 ]; }
is_word_white() { [ "$1" -ge 240 ] && [ "$2" -ge 240 ] && [ "$3" -ge 240 ]; }
# button_shown TEST: the button at Reply's place (right of the pointer's picture) passes TEST.
button_shown() {
  local r g b
  read -r r g b <<< "$(screen_probe --pixel Virelune $((37 + 50)) $((256 + 14)))"
  wait_last_seen="$r $g $b"
  [ -n "$b" ] && "$1" "$r" "$g" "$b"
}
post_shown() { button_shown is_post_red; }
# A name over a mobile stands in front of the windows and takes the clicks on it: Evander (the mobile
# that dies and returns every 20 s, near the message windows) is named once, as the client first sees
# him, and that name may stand over Reply's place for its 4 s. So each click on the button at Reply's
# place waits for its face to be clear; the pointer is moved aside onto the body to look.
# face_clear TEST: every pixel of the face inside its edge at Reply's place (58 x 18) passes TEST or is
# its word's white (a name in front of it is ringed in black).
face_clear() {
  local r g b n=0
  while read -r r g b; do
    "$1" "$r" "$g" "$b" || is_word_white "$r" "$g" "$b" || break
    n=$((n + 1))
  done < <(screen_probe --rgb Virelune 58x18+38+257 | od -An -v -tu1 -w3)
  wait_last_seen="$n of 1044 pixels of the face clear"
  [ "$n" -eq 1044 ]
}
reply_clear() { face_clear is_reply_green; }
post_clear() { face_clear is_post_red; }
# click_when_clear CLEAR ANSWERED WHAT: a click on the face once it is CLEAR, unless the click's
# answer (ANSWERED) has come meanwhile.
click_when_clear() {
  local clear=$1 answered=$2 what=$3
  clear_or_answered() { "$answered" || "$clear"; }
  xdotool mousemove --window "$window" 150 180
  wait_until "$what with nothing in front of it" clear_or_answered || return 0
  "$answered" && return 0
  xdotool mousemove --window "$window" $((37 + 20)) $((256 + 8)) click 1
}
click_reply_while_shown() {
  button_shown is_reply_green || return 0
  click_when_clear reply_clear post_shown "Reply"
}
again_until "the compose window's Post button" post_shown click_reply_while_shown || fail "no compose window"
wait_for_pixel Virelune "$work/compose.png" $((37 + 50)) $((256 + 14)) is_post_red "the compose window's Post button" || fail "no compose window"
xdotool mousemove --window "$window" 80 140 click 1
xdotool type --window "$window" --delay 60 "Still here"
posted() { grep -qE "board post under" "$work/server.log"; }
click_post_while_shown() {
  post_shown || return 0
  click_when_clear post_clear posted "Post"
}
again_until "the post" posted click_post_while_shown || fail "no post"
wait_for_line "$work/server.log" "board post under 0x40000601: \"RE: Welcome\", 1 lines, course map sent" || fail "no post"

# The course map (344 x 301 at (0, 27), below the menubar) in plotting mode, its frame dark grey (41, under the pins'
# light numbers) right of where the message windows stood: a click on an empty part of the map
# appends a pin once the double-click time is over.
is_frame() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 33 ] && [ "$1" -le 49 ]; }
wait_for_pixel Virelune "$work/map.png" 330 40 is_frame "the course map's frame" || fail "no course map"
xdotool mousemove --window "$window" 100 $((27 + 200)) click 1
wait_for_line "$work/server.log" "pin edit: action 1 pin 0 at 76,169" || fail "the click on the map added no pin"

stop_kz
echo "quest chain under Xvfb: ok"
