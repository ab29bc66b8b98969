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
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || { echo "xvfb-run, xdotool or import missing: skipped"; exit 77; }

if [ -z "${KZ_XVFB_DISPLAY_UP:-}" ]; then
  KZ_XVFB_DISPLAY_UP=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
. "$here/xvfb_lib.sh"

work=$(mktemp -d)
server_pid=""
kz_pid=""
cleanup() {
  [ -n "${KZ_OPTIONS_FRAME:-}" ] && cp "$work"/*.png "$KZ_OPTIONS_FRAME/" 2>/dev/null
  [ -n "$kz_pid" ] && kill -KILL "$kz_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- server"; cat "$work/server.log"
  echo "--- kz"; cat "$work/kz.err" 2>/dev/null
  exit 1
}

"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"
suppress_system_leaks "$work"

# The layout: the player's serial, the fighting style at (300, 150), the options window at (0, 0)
# (in front, made last), the end record. Little-endian fields.
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
write_layout() {
  mkdir -p "$(dirname "$layout")"
  printf '\x01\x00\x00\x00\x07\x2c\x01\x00\x00\x96\x00\x00\x00\x00\x06\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12' > "$layout"
}
style_x=300 style_y=150

# Into the world, as the front-end run does.
enter_world() {
  "$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
  kz_pid=$!
  wait_for_window Virelune || fail "kz opened no window"
  wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
  xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "account login: sample" "$1" || fail "no account log-in"
  wait_for_pixel Virelune "$work/servers.png" 300 200 is_green "the server list" || fail "no server list"
  xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
  wait_for_lines "$work/server.log" "relayed to the game server" "$1" || { xdotool mouseup 1; fail "no server choice"; }
  xdotool mouseup 1
  wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "entered the world" "$1" || fail "the character did not enter the world"
}

# The "Always run" box: the first row of tab 0, its picture at (70, 104) of the options window. The
# clear box's picture is a checker ("#+#" over "+#+"), the set box's one colour.
box_x=70 box_y=104
rgb() { pixel_of "$1" "$2" "$3" | tr ' ' ,; }
box_shows() {
  capture_window Virelune "$2" || return 1
  local a b c d
  a=$(rgb "$2" $box_x $box_y) b=$(rgb "$2" $((box_x + 1)) $box_y) c=$(rgb "$2" $((box_x + 2)) $box_y)
  d=$(rgb "$2" $box_x $((box_y + 1)))
  wait_last_seen="$a $b $c $d"
  [ -n "$a" ] || return 1
  if [ "$1" = clear ]; then
    [ "$a" = "$c" ] && [ "$a" != "$b" ] && [ "$d" = "$b" ]
  else
    [ "$a" = "$b" ] && [ "$b" = "$c" ] && [ "$c" = "$d" ] && [ "$a" != "$clear_ink" ] && [ "$a" = "${set_ink:-$a}" ]
  fi
}
write_layout
enter_world 1
wait_until "the options window's clear check box" box_shows clear "$work/options.png" || fail "no options window"
clear_ink=$(rgb "$work/options.png" $box_x $box_y)
window=$(newest_window Virelune)
xdotool mousemove --window "$window" $((box_x + 5)) $((box_y + 5)) click 1
wait_until "the box to show set" box_shows set "$work/checked.png" || fail "the box did not change"
set_ink=$(rgb "$work/checked.png" $box_x $box_y)
# OK: the bottom-right button (453, 405).
xdotool mousemove --window "$window" 460 412 click 1
wait_for_line "$work/data/kz.cfg" "^AlwaysRun=on" || fail "kz.cfg does not hold AlwaysRun=on"

# The fighting style, uncovered now: mode 1 (its radio at 151, 64), then Apply (88, 178).
xdotool mousemove --window "$window" $((style_x + 151 + 5)) $((style_y + 64 + 5)) click 1
xdotool mousemove --window "$window" $((style_x + 88 + 5)) $((style_y + 178 + 5)) click 1
wait_for_line "$work/server.log" "received 0x72 war mode [01] style 1 " || fail "Apply sent no 0x72 in mode 1"

kill -TERM "$kz_pid"
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"

# A restart with the same layout: the options window shows the box set.
write_layout
enter_world 2
wait_until "the box set after the restart" box_shows set "$work/restart.png" || fail "the box was not set after the restart"

kill -TERM "$kz_pid"
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"
echo "options and fighting style: ok"
