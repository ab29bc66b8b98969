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

for rect in "0 0 640 480" "330 95 270 20" "250 280 120 40" "600 400 100 100" "639 479 1 1"; do
  read -r x y w h <<< "$rect"
  capture_window Virelune "$work/before.png" || fail "no capture"
  seen=$(region_signature Virelune "$x" "$y" "$w" "$h") || fail "the probe found nothing for ${w}x${h}+${x}+${y}"
  capture_window Virelune "$work/after.png" || fail "no capture"
  [ "$seen" = "$(image_signature "$work/before.png" "$x" "$y" "$w" "$h")" ] ||
    [ "$seen" = "$(image_signature "$work/after.png" "$x" "$y" "$w" "$h")" ] ||
    fail "the probe's ${w}x${h}+${x}+${y} is neither capture's"
done
for point in "300 300" "0 0" "639 479" "100 200"; do
  read -r x y <<< "$point"
  capture_window Virelune "$work/before.png" || fail "no capture"
  seen=$(screen_probe --pixel Virelune "$x" "$y") || fail "the probe read no pixel at ($x, $y)"
  capture_window Virelune "$work/after.png" || fail "no capture"
  [ "$seen" = "$(pixel_of "$work/before.png" "$x" "$y")" ] || [ "$seen" = "$(pixel_of "$work/after.png" "$x" "$y")" ] ||
    fail "the probe's pixel at ($x, $y), $seen, is neither capture's"
done
found=$(xdotool search --onlyvisible --name Virelune 2>/dev/null | sort -n | tail -n 1)
[ -n "$found" ] && [ "$(newest_window Virelune)" = "$found" ] || fail "the probe's window is not xdotool's ($found)"
! screen_probe --pixel Virelune 640 10 > /dev/null || fail "a pixel right of the window was read"
! screen_probe --window NoSuchWindow > /dev/null || fail "a window named NoSuchWindow was found"
[ -z "$(screen_probe --rgb Virelune 10x10+700+10)" ] || fail "a rectangle outside the window gave pixels"

stop_kz
echo "screen probe: ok"
