#!/usr/bin/env bash
# The GM help queue as a game master meets it, in a real window under Xvfb against kz-testserver --gm:
# after the world entry the server sends the queue's count and one call, which the call list shows at
# the top left; a right-button press on the list opens its menu, and "General Game Play" closes the
# call: kz-testserver must log the two text commands (0x12 "vislist 0" and the category 22), and the
# list must go. Each step waits for its evidence (the server's log line, a pixel of the window; see
# xvfb_lib.sh), never a fixed time. Skipped (77) without Xvfb, xdotool or ImageMagick.
# KZ_GM_FRAME=DIR keeps the frames.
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
  [ -n "$kz_pid" ] && kill -KILL "$kz_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- server"; cat "$work/server.log"
  echo "--- kz"; cat "$work/kz.err" 2>/dev/null
  [ -n "${KZ_GM_FRAME:-}" ] && cp "$work"/*.png "$KZ_GM_FRAME/" 2>/dev/null
  exit 1
}

"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
start_testserver "$server" "$work" --gm || fail "kz-testserver did not start on a free port"
suppress_system_leaks "$work"

"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
kz_pid=$!
wait_for_window Virelune || fail "kz opened no window"
wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "account login: sample" || fail "no account log-in"
wait_for_pixel Virelune "$work/servers.png" 300 200 is_green "the server list" || fail "no server list"
xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
wait_for_line "$work/server.log" "relayed to the game server" || { xdotool mouseup 1; fail "no server choice"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "character list sent" || fail "no character list sent"
wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "entered the world" || fail "the character did not enter the world"
wait_for_line "$work/server.log" "help queue count and call sent" || fail "no help call sent"
wait_for_pixel Virelune "$work/world.png" 500 100 is_green "grass at (500, 100)" || fail "no grass in the world"

# The call list: 300 x 170 at (10, 10); its text over a background that is not the world's grass.
window=$(newest_window Virelune)
not_green() { ! is_green "$@"; }
wait_for_pixel Virelune "$work/call_list.png" 200 150 not_green "the call list" || fail "no call list"
# The menu opens beside the pointer; its rows start 6 pixels down and 21 right (frame and scroll
# bar), 18 pixels each: "General Game Play" is the eighth.
xdotool mousemove --window "$window" 200 100 mousedown 3
sleep 0.2
xdotool mouseup 3
sleep 0.5
xdotool mousemove --window "$window" $((200 + 2 + 21 + 10)) $((100 + 2 + 6 + 7 * 18 + 9)) click 1
wait_for_line "$work/server.log" "text command 12000e6b7669736c697374203000" || fail "no vislist command"
wait_for_line "$work/server.log" "text command 120007db323200" || fail "no close with category 22"
wait_for_pixel Virelune "$work/call_list_closed.png" 200 150 is_green "the call list closed" || fail "the call list stayed"

kill -TERM "$kz_pid"
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"
echo "GM call list under Xvfb: ok"
