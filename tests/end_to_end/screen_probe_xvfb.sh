#!/usr/bin/env bash
# The one-look forms of kz-screen-watch, which the waits of every Xvfb run use, see what a capture of
# the window shows: on the main menu the window is the one xdotool finds by its title, pixels read as
# the capture's, and a rectangle's checksum equals the capture's (wait_for_change compares the one
# with the other, so a difference of form alone would pass every such wait). A window that is not
# there and a place outside the window give nothing. The menu has an animated piece, so each look is
# held against a capture taken just before it and one just after. Skipped (77) without Xvfb, xdotool
# or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run
start_kz

# agrees_with_captures WHAT SEEN_COMMAND CAPTURED_COMMAND: a capture, one look of the probe
# (SEEN_COMMAND), a capture; the look equals what one of the two captures shows there
# (CAPTURED_COMMAND IMAGE prints that). The menu's login button blinks, so the two captures may show
# it lit and dark and the look either or even a third state on a machine slow enough for a blink to
# pass during a look: the triple is tried again until a look agrees, and only a probe whose looks never
# do fails.
agrees_with_captures() {
  local seen
  capture_window Virelune "$work/before.png" || return 1
  seen=$($2) || { wait_last_seen="no look"; return 1; }
  capture_window Virelune "$work/after.png" || return 1
  wait_last_seen="the probe's ${seen:0:40}, the captures' $($3 "$work/before.png" | head -c 40) and $($3 "$work/after.png" | head -c 40)"
  [ "$seen" = "$($3 "$work/before.png")" ] || [ "$seen" = "$($3 "$work/after.png")" ]
}
for rect in "0 0 640 480" "330 95 270 20" "250 280 120 40" "600 400 100 100" "639 479 1 1"; do
  read -r x y w h <<< "$rect"
  probe_rect() { region_signature Virelune "$x" "$y" "$w" "$h"; }
  captured_rect() { image_signature "$1" "$x" "$y" "$w" "$h"; }
  wait_until "the probe's ${w}x${h}+${x}+${y} to be a capture's" agrees_with_captures rect probe_rect captured_rect ||
    fail "the probe's ${w}x${h}+${x}+${y} is neither capture's"
done
for point in "300 300" "0 0" "639 479" "100 200"; do
  read -r x y <<< "$point"
  probe_pixel() { screen_probe --pixel Virelune "$x" "$y"; }
  captured_pixel() { pixel_of "$1" "$x" "$y"; }
  wait_until "the probe's pixel at ($x, $y) to be a capture's" agrees_with_captures pixel probe_pixel captured_pixel ||
    fail "the probe's pixel at ($x, $y) is neither capture's"
done
found=$(xdotool search --onlyvisible --name Virelune 2>/dev/null | sort -n | tail -n 1)
[ -n "$found" ] && [ "$(newest_window Virelune)" = "$found" ] || fail "the probe's window is not xdotool's ($found)"
! screen_probe --pixel Virelune 640 10 > /dev/null || fail "a pixel right of the window was read"
! screen_probe --window NoSuchWindow > /dev/null || fail "a window named NoSuchWindow was found"
[ -z "$(screen_probe --rgb Virelune 10x10+700+10)" ] || fail "a rectangle outside the window gave pixels"

stop_kz
echo "screen probe: ok"
