#!/usr/bin/env bash
# A display named in the environment that cannot be reached: kz ends at once with "Could not create the
# main window." instead of running on with no window to show.
set -u
kz=$1
datagen=$2
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
make_work
pid=""
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$work"/kz.err 2>/dev/null; exit 1; }

# A display number no X server holds (neither its socket nor its lock file exists).
number=150
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
DISPLAY=":$number" "$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
pid=$!
wait_for_exit "$pid" || fail "kz still runs without a display"
wait "$pid"
code=$?
pid=""
[ "$code" -ne 0 ] || fail "kz ended with code 0 although it could not open its window"
grep -q "Could not create the main window." "$work/kz.err" || fail "kz did not say it could not open its window"
echo "no display, no window: kz ended with the error"
exit 0
