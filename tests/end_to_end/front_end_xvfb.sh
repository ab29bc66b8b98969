#!/usr/bin/env bash
# The client as a user meets it, in a real window under Xvfb: the splash, the main menu with the
# log-in screen filled from the generated settings, Enter to log in, a click on the listed server,
# Enter on the character; kz-testserver must see the world entered and the saved layout's requests
# (the default layout: the paperdoll and the status), the window must show the world with the hut the
# server raised, the client must ask for the announced property lists in one batch, and closing the
# window must leave the character's layout file. A second run: the account "refused" is refused and
# its box gives back the log-in screen; the account logs in again from that screen, and Escape on the
# character list tells the server and gives back the log-in screen; the quit button pressed and
# released elsewhere ends the client. Each step waits for its evidence (kz-testserver's
# line, the window's title, a pixel of the next screen; see xvfb_lib.sh), never a fixed time, so a
# loaded machine or the sanitizer build only makes the run slower. Skipped (77) without Xvfb, xdotool
# or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || { echo "xvfb-run, xdotool or import missing: skipped"; exit 77; }

# The run sets its own environment: the client opens a real window on the Xvfb display, whatever
# the caller exported for the headless tests (SDL_VIDEODRIVER=dummy); there is no sound card.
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
  exit 1
}

"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"

suppress_system_leaks "$work"


"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
kz_pid=$!
wait_for_window Virelune || fail "kz opened no window"
# The splash (a flat green picture) gives way to the main menu: the log-in panel is grey.
wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
xdotool key --window "$(newest_window Virelune)" Return                    # log in with the filled entries
wait_for_line "$work/server.log" "account login: sample" || fail "no account log-in"
wait_for_pixel Virelune "$work/servers.png" 300 200 is_green "the server list" || fail "no server list"
# The first server row; the list picks while the button is held at a mouse tick, as a hand holds it:
# the button is released once the server saw the choice.
xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
wait_for_line "$work/server.log" "relayed to the game server" || { xdotool mouseup 1; fail "no server choice"; }
xdotool mouseup 1
wait_for_line "$work/server.log" "character list sent" || fail "no character list sent"
wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
xdotool key --window "$(newest_window Virelune)" Return                    # play the selected character
wait_for_line "$work/server.log" "entered the world" || fail "the character did not enter the world"
wait_for_title Virelune "Loopling" || fail "the title does not name the character"
wait_for_line "$work/server.log" "received 0x06 use 0x80000001" || fail "the layout did not ask for the paperdoll"
wait_for_line "$work/server.log" "received 0x34 status request kind 4 for 0x00000001" || fail "the layout did not ask for the status"
# The world as the player sees it: the pool to the north-west and grass east of it.
wait_for_pixel Virelune "$work/world.png" 200 20 is_blue "water at (200, 20)" || fail "no water in the world"
wait_for_pixel Virelune "$work/world.png" 500 100 is_green "grass at (500, 100)" || fail "no grass in the world"
# The server's extras: the property lists it announced are asked for in one batched request, and the
# hut it raised five cells east of the player stands there: its red roof and an ochre wall below it.
wait_for_line "$work/server.log" "property lists asked for in one batch: 3" || fail "no batched property request"
is_roof_red() { [ "$1" -ge 96 ] && [ "$1" -gt $(($2 * 4)) ] && [ "$1" -gt $(($3 * 4)) ]; }
is_ochre() { [ "$1" -gt "$2" ] && [ "$2" -gt $(($3 * 3)) ]; }
wait_for_pixel Virelune "$work/hut.png" 430 240 is_roof_red "the hut's roof at (430, 240)" || fail "no hut roof"
wait_for_pixel Virelune "$work/hut.png" 490 360 is_ochre "the hut's wall at (490, 360)" || fail "no hut wall"

# Speech: "hello" typed in the world and Enter leave as 0xAD, which kz-testserver logs; its answers
# (the words over the player, a reply over the other character, a notice at the bottom-left and a
# rising 7) change what the window shows at the game area's bottom-left, where the notice stands.
capture_window Virelune "$work/before_speech.png" || fail "no capture before speech"
xdotool type --window "$(newest_window Virelune)" hello
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "speech \(0xAD\) type 0: hello" || fail "the server did not hear hello"
notice_shown() {
  capture_window Virelune "$work/speech.png" || return 1
  convert "$work/before_speech.png" -crop 320x160+0+320 +repage "$work/corner_before.png"
  convert "$work/speech.png" -crop 320x160+0+320 +repage "$work/corner_after.png"
  local changed
  changed=$(compare -metric AE "$work/corner_before.png" "$work/corner_after.png" null: 2>&1 | cut -d' ' -f1)
  wait_last_seen="$changed pixels changed"
  [ "${changed%%.*}" -gt 20 ] 2>/dev/null
}
wait_until "the notice at the bottom-left" notice_shown || fail "no notice at the bottom-left"

kill -TERM "$kz_pid"                                   # SDL turns it into the window's close request
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
[ -f "$layout" ] || { ls -R "$work/data/Desktop" 2>/dev/null; fail "no desktop.kzs for the character"; }
[ "$(head -c 4 "$layout" | od -An -tx1 | tr -d ' \n')" = 01000000 ] || fail "desktop.kzs does not start with the player's serial"
# The default layout's status window is kept: record 1 at its x of 150 (32 bits). The paperdoll the
# server opened may stand in front of it.
od -An -tx1 -v "$layout" | tr -d ' \n' | grep -q 0196000000 || { od -An -tx1 "$layout" | head; fail "desktop.kzs lost the status window"; }

# A second run: a refused log-in gives back a usable log-in screen, and the quit button, pressed and
# released elsewhere, ends the client.
"$kz" -r "$work/data" > "$work/kz2.out" 2> "$work/kz2.err" &
kz_pid=$!
wait_for_window Virelune || fail "kz opened no window the second time"
wait_for_pixel Virelune "$work/menu2.png" 300 300 is_grey "the log-in panel, second run" || fail "no main menu the second time"
read -r menu_r menu_g menu_b <<< "$(pixel_of "$work/menu2.png" 320 200)"
is_menu_backdrop() { [ "$1" -eq "$menu_r" ] && [ "$2" -eq "$menu_g" ] && [ "$3" -eq "$menu_b" ]; }
not_menu_backdrop() { ! is_menu_backdrop "$@"; }
window=$(newest_window Virelune)
xdotool windowfocus "$window" 2>/dev/null
xdotool key --window "$window" Tab End                                    # to the end of the account entry
for _ in $(seq 20); do xdotool key --window "$window" BackSpace; done
xdotool type --window "$window" refused
xdotool key --window "$window" Return
wait_for_line "$work/server.log" "account refused" || fail "the refused account did not reach the server"
wait_for_pixel Virelune "$work/refused.png" 320 200 not_menu_backdrop "the refusal's box" || fail "no box for the refusal"
xdotool key --window "$window" Return                                     # OK on the refusal
wait_for_pixel Virelune "$work/after.png" 320 200 is_menu_backdrop "the log-in screen after the refusal" || fail "the refusal's box stayed"
wait_for_pixel Virelune "$work/after.png" 300 300 is_grey "the log-in panel after the refusal" || fail "no log-in screen after the refusal"
# The same screen logs in again, as far as the character list; Escape there leaves for the log-in
# screen, the server hearing the client leave (0x01) first. The box gave the focus back to the
# account entry, where it was.
xdotool key --window "$window" End
for _ in $(seq 20); do xdotool key --window "$window" BackSpace; done
xdotool type --window "$window" sample
xdotool key --window "$window" Return
wait_for_lines "$work/server.log" "account login: sample" 2 || fail "no log-in after the refusal"
wait_for_pixel Virelune "$work/servers2.png" 300 200 is_green "the server list, second run" || fail "no server list the second time"
xdotool mousemove --window "$window" 260 103 mousedown 1
wait_for_lines "$work/server.log" "relayed to the game server" 2 || { xdotool mouseup 1; fail "no server choice the second time"; }
xdotool mouseup 1
wait_for_lines "$work/server.log" "^character list sent" 2 || fail "no character list sent the second time"
wait_for_pixel Virelune "$work/characters2.png" 214 300 is_purple "the character panel, second run" || fail "no character list the second time"
notices=$(grep -c "received 0x01" "$work/server.log")
xdotool key --window "$window" Escape
wait_for_lines "$work/server.log" "received 0x01" $((notices + 1)) || fail "Escape on the character list did not tell the server"
not_purple() { ! is_purple "$@"; }
wait_for_pixel Virelune "$work/escaped.png" 214 300 not_purple "the character panel gone after Escape" || fail "the character list stayed after Escape"
wait_for_pixel Virelune "$work/escaped.png" 300 300 is_grey "the log-in panel after Escape" || fail "no log-in screen after Escape"
# Quit: pressed on the button at (555, 4), released over the menu.
xdotool mousemove --window "$window" 590 15 mousedown 1
xdotool mousemove --window "$window" 300 250 mouseup 1
wait_for_exit "$kz_pid" || fail "the quit button left kz running"
wait "$kz_pid"
code=$?
kz_pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code after the quit button"
echo "front end under Xvfb: ok"
