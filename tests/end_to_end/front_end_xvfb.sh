#!/usr/bin/env bash
# The client as a user meets it, in a real window under Xvfb: the splash, the main menu with the
# log-in screen filled from the generated settings, Enter to log in; on the server list the first row's
# latency and loss fill once kz-testserver has echoed a round-trip probe; a click on the listed server,
# Enter on the character; kz-testserver must see the world entered and the saved layout's requests
# (the default layout: the paperdoll and the status), the window must show the world with the hut the
# server raised, the client must ask for the announced property lists in one batch, and closing the
# window must leave the character's layout file. A second run: the account "refused" is refused and
# its box gives back the log-in screen; the account logs in again from that screen, and Escape on the
# character list tells the server and gives back the log-in screen; the quit button pressed and
# released elsewhere ends the client. Each step waits for its evidence (kz-testserver's
# line, the window's title, a pixel of the next screen; see xvfb_lib.sh), never a fixed time, so a
# loaded machine or the sanitizer build only makes the run slower. KZ_FRONT_FRAME=DIR keeps the captures.
# Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_FRONT_FRAME:-}"
start_testserver "$server" "$work" --ping-echo || fail "kz-testserver did not start on a free port"
# The server list's probes go to 127.0.0.1:12000 once the server holds that port.
wait_for_line "$work/server.log" "ping echo on 127.0.0.1:12000" || fail "kz-testserver did not take the probes' port"

start_kz
log_in_to_servers
# Once the first probe is echoed, the first row's latency and loss columns (right of its name) change
# from "-" to the figures. The echo can come before the list's first capture, so the figures are
# known by their ink, which no capture need show first: the two dashes light 32 pixels there, figures
# such as "0.4ms" and "0%" well over three times as many.
columns_filled() {
  local light
  light=$(screen_probe --rgb Virelune 270x20+330+95 | od -An -v -tu1 -w3 |
    awk '$1 > 150 && $2 > 150 && $3 > 150 { n++ } END { print n + 0 }')
  wait_last_seen="$light light pixels (the two dashes: 32)"
  [ "$light" -ge 96 ]
}
wait_for_line "$work/server.log" "ping echoed \(40 bytes, target 0\)" || fail "no probe reached kz-testserver"
wait_until "the first row's latency and loss" columns_filled || fail "the server list shows no round trip"
capture_window Virelune "$work/latency.png"
pick_first_server
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "entered the world" || fail "the character did not enter the world"
wait_for_title Virelune "Loopling" || fail "the title does not name the character"
wait_for_line "$work/server.log" "received 0x06 use 0x80000001" || fail "the layout did not ask for the paperdoll"
wait_for_line "$work/server.log" "received 0x34 status request kind 4 for 0x00000001" || fail "the layout did not ask for the status"
# The world as the player sees it: the pool to the north-west (below the menubar) and grass east of it
# (left of the paperdoll, which stands at the top right).
wait_for_pixel Virelune "$work/world.png" 205 45 is_blue "water at (205, 45)" || fail "no water in the world"
wait_for_pixel Virelune "$work/world.png" 340 60 is_green "grass at (340, 60)" || fail "no grass in the world"
# The server's extras: the twelve property lists it announced at the entry are asked for in batched
# requests (a batch holds what came in one pass, up to the 15 the client keeps asked at once: one
# batch, or two where the announcements arrived in two reads on a loaded machine), and the hut it
# raised six cells east of the player stands there: its red roof and an ochre wall below it, left of
# the panel's place.
batched_lists() {
  local asked
  asked=$(sed -n 's/^property lists asked for in one batch: \([0-9]*\)$/\1/p' "$work/server.log" |
    awk '$1 > 1 { n += $1 } END { print n + 0 }')
  wait_last_seen="$asked lists asked in batches"
  [ "$asked" -ge 12 ]
}
wait_until "the announced property lists asked in batches" batched_lists || fail "no batched property request"
is_roof_red() { [ "$1" -ge 96 ] && [ "$1" -gt $(($2 * 4)) ] && [ "$1" -gt $(($3 * 4)) ]; }
is_ochre() { [ "$1" -gt "$2" ] && [ "$2" -gt $(($3 * 3)) ]; }
wait_for_pixel Virelune "$work/hut.png" 395 280 is_roof_red "the hut's roof at (395, 280)" || fail "no hut roof"
wait_for_pixel Virelune "$work/hut.png" 380 340 is_ochre "the hut's wall at (380, 340)" || fail "no hut wall"

# Speech: "hello" typed in the world and Enter leave as 0xAD, which kz-testserver logs; its answers
# (the words over the player, a reply over the other character, a notice at the bottom-left and a
# rising 7) change what the window shows at the game area's bottom-left, where the notice stands.
capture_window Virelune "$work/before_speech.png" || fail "no capture before speech"
xdotool type --window "$(newest_window Virelune)" hello
# The watcher looks above the speech line (its bottom 14 rows), where the typed word stands until
# Enter.
start_watch Virelune "$work/before_speech.png" "$work/notice.txt" 320x146+0+320:21 || fail "the watcher did not start"
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$work/server.log" "speech \(0xAD\) type 0: hello" || fail "the server did not hear hello"
watched "$watch_pid" "$work/notice.txt" || fail "no notice at the bottom-left"

stop_kz
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
[ -f "$layout" ] || { ls -R "$work/data/Desktop" 2>/dev/null; fail "no desktop.kzs for the character"; }
[ "$(head -c 4 "$layout" | od -An -tx1 | tr -d ' \n')" = 01000000 ] || fail "desktop.kzs does not start with the player's serial"
# The default layout's status window is kept: record 1 at its x of 10 and y of 485 (32 bits each).
# The paperdoll the server opened may stand in front of it.
od -An -tx1 -v "$layout" | tr -d ' \n' | grep -q 010a000000e5010000 || { od -An -tx1 "$layout" | head; fail "desktop.kzs lost the status window"; }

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
wait_for_pixel Virelune "$work/servers2.png" 300 200 is_sage_panel "the server list, second run" || fail "no server list the second time"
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
