#!/usr/bin/env bash
# The paperdoll, a book and the spellbook as a player meets them, in a real window under Xvfb against
# kz-testserver: the default layout asks for the paperdoll (0x06 with bit 31), the server answers
# with 0x88 and the figure shows at the top right wearing the scene's shirt and hued helm, a
# spellbook in one hand and a book in the other; the book double-clicked opens, a click on its right
# page, "kz" typed and a right click send the page back (the server logs it); the spellbook
# double-clicked opens on its index, a clicked line turns to the spell, whose icon dragged out of the
# book casts on a double click (the server logs the cast). Each step waits for its evidence (the
# server's log line, pixels of the window; see xvfb_lib.sh), never a fixed time. Skipped (77)
# without Xvfb, xdotool or ImageMagick. KZ_PAPERDOLL_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_PAPERDOLL_FRAME:-}"
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"


# Into the world, as the front-end run does.
start_kz
enter_world

# Colour tests: near R G B (within 12 on each channel), given the pixel's red, green and blue.
near() {
  local r=$1 g=$2 b=$3 tr=$4 tg=$5 tb=$6
  [ $((r > tr ? r - tr : tr - r)) -le 12 ] && [ $((g > tg ? g - tg : tg - g)) -le 12 ] && [ $((b > tb ? b - tb : tb - b)) -le 12 ]
}
is_backdrop() { near "$@" 57 57 57; }
is_skin() { near "$@" 214 165 99; }
is_shirt() { near "$@" 0 115 115; }
is_spellbook_red() { near "$@" 165 0 0; }
is_book_yellow() { near "$@" 255 255 0; }
# The helm is grey in its art: the hue it wears shows as any other colour (and it is drawn at all).
is_hued_helm() { ! near "$@" 132 132 132 && ! near "$@" 57 57 57 && ! near "$@" 214 165 99 && [ $(($1 + $2 + $3)) -gt 30 ]; }

# A point of the window relative to the paperdoll's figure: the layout's paperdoll, asked for at
# (380, 20), is moved out of the game area at the first entry, to (645, 20) beside the game area's
# right edge (the grown window has room there), and its figure stands 8 pixels right and 19 down
# from that.
fx() { echo $((645 + 8 + $1)); }
fy() { echo $((20 + 19 + $1)); }

wait_for_line "$work/server.log" "paperdoll opened \(0x88\)" || fail "the layout's paperdoll request was not answered"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 22)" "$(fy 231)" is_backdrop "the paperdoll's backdrop" || fail "no paperdoll"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 60)" "$(fy 180)" is_skin "the figure's leg" || fail "no figure"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 60)" "$(fy 110)" is_shirt "the shirt" || fail "no shirt"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 85)" "$(fy 77)" is_skin "the figure through the shirt's hole" || fail "the shirt's hole shows no figure"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 85)" "$(fy 14)" is_hued_helm "the hued helm" || fail "no hued helm"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 30)" "$(fy 128)" is_spellbook_red "the spellbook in the hand" || fail "no spellbook held"
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 139)" "$(fy 128)" is_book_yellow "the book in the other hand" || fail "no book held"
# The book wears a partial hue: its grey band at the top is hued, its yellow stays.
wait_for_pixel Virelune "$work/paperdoll.png" "$(fx 139)" "$(fy 113)" is_hued_helm "the book's hued band" || fail "the book's grey band is not hued"

window() { newest_window Virelune; }
double_click() { xdotool mousemove --window "$(window)" "$1" "$2" click --repeat 2 --delay 80 1; }
park() { xdotool mousemove --window "$(window)" 600 460; }

# The book: a double click on it uses it; the server opens it (0xD4, 0x66) at the top left.
double_click "$(fx 139)" "$(fy 128)"
park
wait_for_line "$work/server.log" "book opened" || fail "the book's use was not sent"
is_parchment() { near "$@" 222 222 222; }
wait_for_pixel Virelune "$work/book.png" 200 215 is_parchment "the open book" || fail "the book did not open"
# A click on the right page (page 1) puts the caret there; "kz" is typed; a right click closes the
# book and sends the changed page (0x66), which the server logs.
xdotool mousemove --window "$(window)" 300 60 click 1
park
xdotool type --window "$(window)" --delay 60 kz
xdotool mousemove --window "$(window)" 300 150 click 3
park
wait_for_line "$work/server.log" "book page 1: .*kz" || fail "the written page did not come back"
not_parchment() { ! is_parchment "$@"; }
wait_for_pixel Virelune "$work/book-closed.png" 200 215 not_parchment "the book closed" || fail "the book stayed open"

# The spellbook: a double click opens it (0x24 0xFFFF, 0x3C) on its index.
double_click "$(fx 30)" "$(fy 128)"
park
wait_for_line "$work/server.log" "spellbook opened" || fail "the spellbook's use was not sent"
# The spellbook (380 x 240) opens in the middle of the game window, at (130, 120).
book_x=130 book_y=120
is_spellbook_brown() { near "$@" 74 49 25; }
wait_for_pixel Virelune "$work/spellbook.png" $((book_x + 200)) $((book_y + 100)) is_spellbook_brown "the open spellbook" || fail "the spellbook did not open"
# A click on the index's first line (the first spell) turns to that spell's page, with its icon (a
# dark blue square) at the top of the left page. The book takes a single click once the time of a
# double click has passed with the pointer still over it.
xdotool mousemove --window "$(window)" $((book_x + 80)) $((book_y + 50)) click 1
is_icon_blue() { near "$@" 0 0 132; }
wait_for_pixel Virelune "$work/spell.png" $((book_x + 60)) $((book_y + 75)) is_icon_blue "the spell's page and icon" || fail "the line did not turn to the spell"
# The icon dragged out of the book becomes an icon of its own that follows the pointer, and stays
# where it is let go.
# Each move waits for the icon under the pointer (left of and below the pointer's tip, which the
# arrow leaves uncovered).
xdotool mousemove --window "$(window)" $((book_x + 76)) $((book_y + 60)) mousedown 1
xdotool mousemove --window "$(window)" $((book_x + 86)) $((book_y + 70))
wait_for_pixel Virelune "$work/drag1.png" $((book_x + 86 - 15)) $((book_y + 70 + 15)) is_icon_blue "the icon made" || { xdotool mouseup 1; fail "no icon came out of the book"; }
xdotool mousemove --window "$(window)" 400 400
wait_for_pixel Virelune "$work/drag2.png" 385 415 is_icon_blue "the icon following the pointer" || { xdotool mouseup 1; fail "the icon did not follow the pointer"; }
xdotool mousemove --window "$(window)" 560 420
wait_for_pixel Virelune "$work/drag3.png" 545 435 is_icon_blue "the icon following the pointer further" || { xdotool mouseup 1; fail "the icon did not follow the pointer"; }
xdotool mouseup 1
park
wait_for_pixel Virelune "$work/icon.png" 560 420 is_icon_blue "the spell icon where it was let go" || fail "no spell icon where it was let go"
# A double click on the icon casts the spell, as the server logs.
double_click 560 420
park
wait_for_line "$work/server.log" "spell 1 cast" || fail "the icon cast nothing"

stop_kz
echo "paperdoll, book and spellbook: ok"
