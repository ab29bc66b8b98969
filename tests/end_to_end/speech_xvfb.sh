#!/usr/bin/env bash
# Speech as a player meets it, in a real window under Xvfb against kz-testserver: in the world the
# character's layout opens the journal at the top right, which lists "Welcome to Virelune!"; what
# the player types shows at the bottom-left with its caret; Enter sends the line as 0xAD, which the
# server logs byte for byte; its answers show: the words over the player, the other character's
# reply over its head, a localised notice at the bottom-left, a red "7" over that character that
# rises and goes; the journal lists the new lines; Ctrl+Q brings the sent line back into the speech
# line. The word "group" brings the server's group notice, "Now grouped." over the trade partner's
# head; a single click on the rider brings its label, its name over its head. Each step waits for its evidence (kz-testserver's line, pixels of the window; see
# xvfb_lib.sh), never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run ""
start_testserver "$server" "$work" --labels || fail "kz-testserver did not start on a free port"

# The character's own layout: the journal (record 2) open at (350, 180), 336 x 300, then the end (18):
# at the bottom right, clear of the player, the other character north-east of it and the notice.
layout_dir="$work/data/Desktop/sample/Loopback/Loopling"
mkdir -p "$layout_dir"
printf '\x01\x00\x00\x00\x02\x5e\x01\x00\x00\xb4\x00\x00\x00\x00\x50\x01\x2c\x01\x12' > "$layout_dir/desktop.kzs"
journal_x=350 journal_y=180
# The journal's text area: 38 to 281 across, 68 to 222 down.
text_area="244x155+$((journal_x + 38))+$((journal_y + 68))"

start_kz
enter_world
wait_for_pixel Virelune "$work/world.png" 210 50 is_blue "water at (210, 50)" || fail "no water in the world"
window=$(newest_window Virelune)

# region_back NAME BEFORE GEOMETRY: captures until GEOMETRY shows again exactly what BEFORE showed.
region_back() {
  local name=$1 before=$2 geometry=$3
  same_again() {
    capture_window Virelune "$work/$name.png" || return 1
    convert "$work/$before.png" -crop "$geometry" +repage "$work/${name}_a.png"
    convert "$work/$name.png" -crop "$geometry" +repage "$work/${name}_b.png"
    local changed
    changed=$(compare -metric AE "$work/${name}_a.png" "$work/${name}_b.png" null: 2>&1 | cut -d' ' -f1)
    wait_last_seen="$changed pixels still changed"
    [ "${changed%%.*}" -eq 0 ] 2>/dev/null
  }
  wait_until "$name: $geometry as before" same_again
}
# light_in IMAGE GEOMETRY: the number of light pixels (every channel above 150) of GEOMETRY.
light_in() {
  pixel_list "$1" "$2" | tail -n +2 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk '$1 > 150 && $2 > 150 && $3 > 150 { n++ } END { print n + 0 }'
}
# colour_in IMAGE GEOMETRY R G B [other]: the number of pixels of GEOMETRY of the colour R G B (with
# "other": of another colour).
colour_in() {
  pixel_list "$1" "$2" | tail -n +2 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk -v r="$3" -v g="$4" -v b="$5" -v other="${6:-}" \
      '(($1 == r && $2 == g && $3 == b) != (other != "")) { n++ } END { print n + 0 }'
}

# The journal lists the lines of the world entry, "Welcome to Virelune!" among them: its text area
# holds more than its own colour (taken below the few lines).
journal_lists() {
  capture_window Virelune "$work/journal.png" || return 1
  read -r jr jg jb <<< "$(pixel_of "$work/journal.png" $((journal_x + 150)) $((journal_y + 200)))"
  local ink
  ink=$(colour_in "$work/journal.png" "$text_area" "$jr" "$jg" "$jb" other)
  wait_last_seen="$ink pixels of text"
  [ "$ink" -ge 60 ]
}
wait_until "the journal's first lines" journal_lists || fail "the journal lists nothing"

# The speech line at the bottom-left: the caret alone, then what is typed before it.
line_strip="160x14+0+466"
empty_line_shows_caret() {
  capture_window Virelune "$work/empty_line.png" || return 1
  local ink
  ink=$(light_in "$work/empty_line.png" "$line_strip")
  wait_last_seen="$ink light pixels"
  [ "$ink" -ge 3 ]
}
wait_until "the caret of the empty speech line" empty_line_shows_caret || fail "no caret at the bottom-left"
caret_ink=$(light_in "$work/empty_line.png" "$line_strip")
capture_window Virelune "$work/before.png" || fail "no capture before speech"
xdotool type --window "$window" hello
typed_shows() {
  capture_window Virelune "$work/typed.png" || return 1
  local ink
  ink=$(light_in "$work/typed.png" "$line_strip")
  wait_last_seen="$ink light pixels (the caret alone: $caret_ink)"
  [ "$ink" -ge $((caret_ink + 30)) ]
}
wait_until "hello and the caret in the speech line" typed_shows || fail "the typed line does not show"

# The 7 over the other character lives a second and a half: a watcher looks at the band above that
# character's head (where nothing else goes) from Enter on, until it has shown the 7. Every line sent
# brings another 7, so a loaded machine gets more than one chance.
seven_band="30x40+381+105"
start_watch Virelune "$work/before.png" "$work/seven.txt" "$seven_band:6" || fail "the watcher of the 7 did not start"
seven_watcher=$watch_pid
# The answers (they live four seconds), each seen at some moment: the words over the player, the
# reply over the other character, the notice at the bottom-left; and the journal's new lines.
start_watch Virelune "$work/before.png" "$work/answers.txt" 70x16+290+188:20 80x14+366+147:20 200x14+0+417:20 \
  "$text_area:60" || fail "the watcher of the answers did not start"
answers_watcher=$watch_pid

# Enter: the exact 0xAD (type 0, the character's speech hue 0x005A, font 3, "enu", UTF-16 "hello").
xdotool key --window "$window" Return
wait_for_line "$work/server.log" "speech \(0xAD\) type 0: hello" || fail "the server did not hear hello"
grep -qx "speech bytes: ad 00 18 00 00 5a 00 03 65 6e 75 00 00 68 00 65 00 6c 00 6c 00 6f 00 00" "$work/server.log" ||
  fail "the 0xAD is not the expected one"
watched "$answers_watcher" "$work/answers.txt" ||
  fail "not every answer to hello showed (over the player, the reply, the notice, the journal)"
# The 7 goes after a second and a half (the band shows the world again).
region_back seven_gone before "$seven_band" || fail "the 7 stayed"

# Ctrl+Q and Ctrl+W walk the lines sent: after "bye", Ctrl+Q gives "bye", Ctrl+Q "hello", Ctrl+W
# "bye" again, which Enter sends; three Ctrl+Q then give "hello", sent again.
xdotool type --window "$window" bye
xdotool key --window "$window" Return
wait_for_line "$work/server.log" "speech \(0xAD\) type 0: bye" || fail "the server did not hear bye"
xdotool key --window "$window" ctrl+q ctrl+q ctrl+w Return
wait_for_lines "$work/server.log" "speech \(0xAD\) type 0: bye" 2 || fail "Ctrl+Q, Ctrl+Q, Ctrl+W did not bring bye back"
xdotool key --window "$window" ctrl+q ctrl+q ctrl+q Return
wait_for_lines "$work/server.log" "speech \(0xAD\) type 0: hello" 2 || fail "three Ctrl+Q did not bring hello back"
[ "$(grep -c "speech (0xAD)" "$work/server.log")" -eq 4 ] || fail "more lines were sent than typed and recalled"
watched "$seven_watcher" "$work/seven.txt" || fail "no 7 over the other character"

# "group": the server's group notice (0x39) groups the player with the trade partner north of it,
# and "Now grouped." shows over the partner's head in the notice's own grey.
group_band="50x12+272+129"
no_notice_yet() {
  capture_window Virelune "$work/before_group.png" || return 1
  wait_last_seen="$(colour_in "$work/before_group.png" "$group_band" 197 197 197) grey pixels"
  [ "$(colour_in "$work/before_group.png" "$group_band" 197 197 197)" -eq 0 ]
}
wait_until "nothing of the notice's grey over the partner" no_notice_yet || fail "the partner's band is not clear"
xdotool type --window "$window" group
# The notice lives a few seconds: a watcher looks for its grey from before Enter on.
start_watch Virelune "$work/before_group.png" "$work/grouped.txt" "$group_band:40:c5c5c5" || fail "the watcher did not start"
xdotool key --window "$window" Return
wait_for_line "$work/server.log" "group notice sent \(0x39\)" || fail "the server sent no group notice"
watched "$watch_pid" "$work/grouped.txt" || fail "no \"Now grouped.\" over the partner"

# A single click on the rider west of the player (on its shirt) asks for its label (0x09); the
# answer, its name in the label colour (213, 205, 213), stands over the rider's head, and nothing of
# it where the click was (the text used to be centred on the click point). The label the rider got
# at the world entry has gone first.
above_rider="30x10+63+173" at_click="36x8+60+185"
no_label_yet() {
  capture_window Virelune "$work/before_label.png" || return 1
  [ "$(colour_in "$work/before_label.png" "$above_rider" 213 205 213)" -eq 0 ]
}
wait_until "the rider without a label" no_label_yet || fail "the rider's first label stayed"
asked=$(grep -c "label sent for 0x00000641" "$work/server.log")
# The label lives a few seconds: a watcher looks, from before the click on, for one sight of it over
# the head with nothing of it at the click point.
start_watch Virelune "$work/before_label.png" "$work/label.txt" --together "$above_rider:30:d5cdd5" "$at_click:=0:d5cdd5" ||
  fail "the watcher did not start"
xdotool mousemove --window "$window" 78 188 click 1
wait_for_lines "$work/server.log" "label sent for 0x00000641" $((asked + 1)) || fail "the click asked for no label"
watched "$watch_pid" "$work/label.txt" || fail "the label is not over the rider's head"

stop_kz
# KZ_KEEP_CAPTURES names a folder that receives the captures (also on failure).
[ -n "${KZ_KEEP_CAPTURES:-}" ] && cp "$work"/*.png "$KZ_KEEP_CAPTURES"/ 2>/dev/null
echo "speech under Xvfb: ok"
