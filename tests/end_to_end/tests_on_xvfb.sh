#!/usr/bin/env bash
# Test programs with a real window on an X display (Xvfb), for the cases whose display behaves as no
# headless driver does: the main loop's wait with the X connection in its poll and the handling delays
# it gives (which the shell's tests print), the presenter's areas that the display refuses past the
# window's surface. Arguments: a program and its gtest filter, as many pairs as wanted; each runs on a
# display of its own, which xvfb-run ends with it. Skipped (77) without Xvfb.
set -u
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
suppress_system_leaks "$work"
status=0
while [ $# -ge 2 ]; do
  xvfb-run -a env -u SDL_VIDEODRIVER "$1" --gtest_filter="$2" --gtest_shuffle || status=1
  shift 2
done
exit $status
